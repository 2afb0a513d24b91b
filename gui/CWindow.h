#pragma once

#include "gui/CNativeKeyboardTarget.h"
#include "gui/CNativeWidgetEventsHandler.h"
#include "gui/CWindowBase.h"
#include "gui/ICreatableWindow.h"

namespace Orvik::GUI
{
class IKeyboardTarget;
class IWidgetEventsTarget;

// The creatable top-level window: messages go to its events and keyboard
// targets, Tab moves the focus, and keys nobody wants go on to the owner
// window. Concrete windows create their native window with one of the
// top-level creation functions.
class CWindow : public CWindowBase, public virtual ICreatableWindow
{
public:
    CWindow();

    // The light widget's native host, then as CreateInWidget; false without one.
    bool CreateInLightWidget(ILightWidget* parent) override;
    bool CreateInWindow(IWindow* parent) override;
    // Owned by the top-level window that holds the widget.
    bool CreateInWidget(IWidget* parent) override;
    bool CreateNativeWindow(wl::HWND parent) override = 0;
    virtual IWidgetEventsTarget& GetEventsTarget() { return m_eventsHandler; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }

    void HandleMessage(INativeEvent& event) override;

private:
    void OnKey(INativeEvent& event);
    void OnKeyUp(INativeEvent& event);
    void MoveFocusWithTab();

    CNativeWidgetEventsHandler m_eventsHandler;
    CNativeKeyboardTarget m_keyboardTarget;
};
} // namespace Orvik::GUI
