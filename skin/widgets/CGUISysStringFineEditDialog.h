#pragma once

#include "skin/widgets/CGUISysStringEditBox.h"

#include "foundation/core/TCommand.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/CWindow.h"

namespace Orvik::DataModel::GUIWidgets
{
// A small tool window with one edit box bound to a model string, titled
// with the string's name; the whole edit is one gesture of the string.
// Enter, Escape and focus loss close it. The string (not owned) must
// outlive the dialog; the opener owns the dialog, which only destroys its
// window.
class CGUISysStringFineEditDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    explicit CGUISysStringFineEditDialog(Controls::IStringCapture* string);
    ~CGUISysStringFineEditDialog() override;

    // Before the window is created.
    void SetEditWidth(int width);

    bool CreateNativeWindow(wl::HWND parent) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    CGUISysStringEditBox& GetEditBox() { return m_edit; }

private:
    void DestroyWindow() { DestroySystemObject(); }
    void OnFocusChanged();
    // Closes the dialog once the focus left it; focus given to the window
    // itself goes back to the edit box.
    void CheckFocus();
    void ListenToClosers(bool listen);
    void EndGesture();

    CGUISysStringEditBox m_edit;
    Core::TCommand<CGUISysStringFineEditDialog> m_focusChanged;
    Core::TCommand<CGUISysStringFineEditDialog> m_destroy;
    Core::TCommand<CGUISysStringFineEditDialog> m_focusCheck;
    Controls::IStringCapture* m_string;
    bool m_gestureOpen;
};
} // namespace Orvik::DataModel::GUIWidgets
