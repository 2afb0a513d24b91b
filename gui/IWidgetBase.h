#pragma once

#include "foundation/core/C2DRectangle.h"
#include "gui/IObject.h"

namespace Orvik::GUI
{
class ICursor;
class IDragDropSource;
class IDragDropTarget;
class IKeyEvent;
class IKeyEventFilter;
class IMouseEvent;
class IMouseWheelEvent;
class IWidget;

// What native and light widgets share.
class IWidgetBase : public virtual IObject
{
public:
    // 0 disabled, 1 normal, 2 focused, 3 mouse over.
    enum EWidgetState
    {
        kStateDisabled = 0,
        kStateNormal = 1,
        kStateFocused = 2,
        kStateMouseOver = 3
    };

    virtual void SetAcceptFocus(bool accept) = 0;
    virtual bool AcceptsFocus() const = 0;
    // Take the focus when the pointer moves over the widget.
    virtual void SetAutoFocus(bool autoFocus) = 0;
    virtual bool IsAutoFocus() const = 0;
    virtual bool IsMouseOver() const = 0;
    virtual bool HasMouseCapture() const = 0;
    // A logical client point.
    virtual bool HitTest(const Core::C2DPoint& point) = 0;
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() = 0;
    virtual Core::IEventProvider& GetMouseLeaveEvent() = 0;
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseMoveEvent() = 0;
    virtual Core::TIArgEventProvider<const IMouseEvent&>& GetMouseButtonEvent() = 0;
    virtual Core::TIArgEventProvider<const IMouseEvent&>& GetMouseDoubleClickEvent() = 0;
    virtual Core::TIArgEventProvider<const IMouseWheelEvent&>& GetMouseWheelEvent() = 0;
    virtual void SetMouseSensitive(bool sensitive) = 0;
    virtual bool IsMouseSensitive() const = 0;
    // The events the filter accepts (all of them for null).
    virtual Core::TIArgEventProvider<const IKeyEvent&>& GetKeyPressedEvent(IKeyEventFilter* filter) = 0;
    virtual Core::TIArgEventProvider<const IKeyEvent&>& GetKeyReleasedEvent(IKeyEventFilter* filter) = 0;
    virtual void AddDragSource(IDragDropSource* source) = 0;
    virtual void RemoveDragSource(IDragDropSource* source) = 0;
    virtual void AddDropTarget(IDragDropTarget* target) = 0;
    virtual void RemoveDropTarget(IDragDropTarget* target) = 0;
    // A logical client rectangle.
    virtual void InvalidateRect(const Core::C2DRectangle& rect) = 0;
    virtual void Invalidate() = 0;
    // The widget keeps its own copy.
    virtual void SetCursor(const ICursor* cursor) = 0;
    virtual ICursor* GetCursor() = 0;
    virtual IWidget* GetParent() = 0;
    // In the client area of the hosting native window.
    virtual Core::C2DPoint GetPositionInParentWindow() = 0;
    virtual Core::IEventProvider& GetWindowPositionChangedEvent() = 0;
};
} // namespace Orvik::GUI
