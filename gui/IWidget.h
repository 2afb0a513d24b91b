#pragma once

#include "gui/ISystemObject.h"
#include "gui/IWidgetBase.h"

namespace Orvik::Graphics
{
class I2DDrawer;
}

namespace Orvik::GUI
{
class IChildWidgetIterator;

// A native child widget.
class IWidget : public virtual IWidgetBase, public virtual ISystemObject
{
public:
    static constexpr const char* kInterfaceId = "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}";

    // Null before creation and after destruction.
    virtual wl::HWND GetNativeHandle() const = 0;
    // Device pixels of the widget's own window.
    virtual void InvalidateNativeRect(const Core::C2DRectangle& rect, bool erase) = 0;
    virtual void SetParent(IWidget* parent) = 0;
    // Owned by the caller.
    virtual IChildWidgetIterator* CreateChildIterator(int flags) = 0;
    virtual void PlaceAbove(IWidget* sibling) = 0;
    virtual void SendToBack() = 0;
    virtual void PlaceBelow(IWidget* sibling) = 0;
    virtual bool IsTabStop() const = 0;
    virtual void SetTabStop(bool tabStop) = 0;
    virtual Core::C2DPoint GetScreenPosition() = 0;
    virtual Core::IEventProvider& GetTopLevelChangedEvent() = 0;
    // Erasing the background paints the widget's graphics.
    virtual void SetPaintOnErase(bool paintOnErase) = 0;
    // Off-screen buffering of the painting; 0 none.
    virtual void SetBufferMode(int mode) = 0;
    // Every invalidation is followed by one asynchronous repaint.
    virtual void SetAutoUpdate(bool autoUpdate) = 0;
    // Whether the widget's repaints should come before those of others. The
    // window layer paints every invalidated window of a top-level window in
    // one paint cycle and shows the composite once, so it has no repaint
    // order for this to change: the widget only keeps the setting.
    virtual void SetRedrawPriority(bool high) = 0;
    virtual bool IsRedrawPriorityHigh() const = 0;
    // Paints the widget with its children.
    virtual Graphics::I2DDrawer& GetRecursiveDrawer() = 0;
};
} // namespace Orvik::GUI
