#pragma once

#include "skin/widgets/CGUISysParamTextEditBox.h"

#include "foundation/core/TCommand.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/CWindow.h"

#include <memory>

namespace Orvik::GUI
{
class ILightWidget;
}

namespace Orvik::DataModel::Controls
{
class IParamControl;
}

namespace Orvik::DataModel::GUIWidgets
{
// A small tool window with one edit box in which the user types the value
// of a parameter control's parameter; the whole edit is one gesture. Enter,
// Escape and focus loss close it. The control (not owned) must outlive the
// dialog; the opener owns the dialog, which only destroys its window.
class CGUISysParamFineEditDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    explicit CGUISysParamFineEditDialog(Controls::IParamControl& control);
    ~CGUISysParamFineEditDialog() override;

    // Replaces the opener's dialog by a new one for the control, owned by the
    // widget's window, its top-left corner at the screen point.
    static void Open(std::unique_ptr<CGUISysParamFineEditDialog>& dialog, Controls::IParamControl& control,
                     GUI::ILightWidget& widget, const Core::C2DPoint& screen);

    bool CreateNativeWindow(wl::HWND parent) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    CGUISysParamTextEditBox& GetEditBox() { return m_edit; }

private:
    void DestroyWindow() { DestroySystemObject(); }
    void OnFocusChanged();
    // Closes the dialog once the focus left it; focus given to the window
    // itself goes back to the edit box.
    void CheckFocus();
    void Reconnect();
    void ListenToClosers(bool listen);
    // Disconnects the edit box and ends the gesture begun at creation.
    void EndGesture();

    CGUISysParamTextEditBox m_edit;
    Core::TCommand<CGUISysParamFineEditDialog> m_focusChanged;
    Core::TCommand<CGUISysParamFineEditDialog> m_destroy;
    Core::TCommand<CGUISysParamFineEditDialog> m_reconnect;
    Core::TCommand<CGUISysParamFineEditDialog> m_focusCheck;
    Controls::IParamControl& m_control;
    bool m_gestureOpen;
};
} // namespace Orvik::DataModel::GUIWidgets
