#pragma once

namespace Orvik::GUI
{
class ILightWidget;

// The focus, mouse capture and drag-and-drop registrations of one tree of
// light widgets. Records are non-owning: a widget that leaves the tree is
// announced with RemoveWidget.
class IInputManager
{
public:
    // Gives the widget focused before; null takes the focus away.
    virtual ILightWidget* SetFocusedWidget(ILightWidget* widget) = 0;
    virtual ILightWidget* GetFocusedWidget() = 0;
    // Gives the focus to an auto-focus widget under the pointer.
    virtual void UpdateAutoFocus() = 0;
    // Gives the previous holder; null releases the capture.
    virtual ILightWidget* SetMouseCapture(ILightWidget* widget) = 0;
    virtual ILightWidget* GetMouseCapture() = 0;
    virtual bool IsMouseCaptured(const ILightWidget* widget) = 0;
    // Calls must be balanced per widget.
    virtual void RegisterDragSource(bool add) = 0;
    // Calls must be balanced per widget and data type.
    virtual void RegisterDropType(const char* type, bool add) = 0;
    // The widget leaves the tree: every record of it is dropped.
    virtual void RemoveWidget(ILightWidget* widget) = 0;
    virtual ~IInputManager() = default;
};
} // namespace Orvik::GUI
