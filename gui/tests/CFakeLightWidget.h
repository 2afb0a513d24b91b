/*
 * Stands in for a light widget in tests that need only a place, a size and a visibility flag. Size
 * calls are passed on to the graphics, while position and visibility are plain fields that a test
 * can also read and write directly. The other setters ignore their arguments, and the matching
 * getters give fixed answers. The event getters return real providers, so listeners can be added,
 * but apart from the size event nothing here raises them.
 */
#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgEventProvider.h"
#include "graphics/C2DGraphicsBase.h"
#include "gui/ILightWidget.h"

#include <stdexcept>

namespace Orvik::GUI::Testing
{
// A light widget that only keeps its position, visibility and graphics;
// everything else answers nothing.
class CFakeLightWidget : public virtual ILightWidget
{
public:
    // Supplies the drawing side that goes with an empty widget: it paints nothing, so it reports
    // itself transparent and no point as opaque. The size and its change event come from the base
    // class.
    class CGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        void Draw(Graphics::IDrawSurface&) override {}
        bool IsOpaque(const Core::C2DPoint&) const override { return false; }
        bool IsTransparent() const override { return true; }
    };

    // The widget's size is that of its graphics.
    Core::C2DSize GetSize() const override { return graphics.GetSize(); }
    // This is the graphics' own event, so a resize made through GetGraphics takes the same path to
    // the listeners as one made through SetSize.
    Core::IEventProvider& GetSizeChangedEvent() override { return graphics.GetSizeChangedEvent(); }
    void SetSize(const Core::C2DSize& size) override { graphics.SetSize(size); }
    bool IsEnabled() const override { return true; }
    // One provider serves the enable, visibility, focus, opacity, mouse leave, window position and
    // shown events. A listener added for one of them sits in the same list as those added for the
    // others.
    Core::IEventProvider& GetEnableChangedEvent() override { return unused; }
    void SetEnabled(bool) override {}

    wl::HWND GetOwnerWindowHandle() override { return nullptr; }
    // Changes the flag only; neither the visibility event nor the shown event is raised.
    void SetVisible(bool newVisible) override { visible = newVisible; }
    bool IsVisible() const override { return visible; }
    // There is no parent that could hide the widget, so being shown is the same as being visible.
    bool IsShown() const override { return visible; }
    Core::IEventProvider& GetVisibilityChangedEvent() override { return unused; }
    void SetPosition(const Core::C2DPoint& newPosition) override { position = newPosition; }
    // Leaves the position alone: a widget placed at (10, 5) is still there after a move by (3, 0).
    // Tests that need it elsewhere use SetPosition.
    void MoveBy(const Core::C2DPoint&) override {}
    Core::C2DPoint GetPosition() const override { return position; }
    void BringToFront() override {}
    bool IsTransparent() const override { return true; }
    void SetFocus(bool) override {}
    bool HasFocus() const override { return false; }
    Core::IEventProvider& GetFocusChangedEvent() override { return unused; }
    void SetOpacity(float) override {}
    float GetOpacity() const override { return 1.0f; }
    Core::IEventProvider& GetOpacityChangedEvent() override { return unused; }
    Core::TIArgEventProvider<const IEvent&>& GetEventProvider() override { return events; }

    void SetAcceptFocus(bool) override {}
    bool AcceptsFocus() const override { return false; }
    void SetAutoFocus(bool) override {}
    bool IsAutoFocus() const override { return false; }
    bool IsMouseOver() const override { return false; }
    bool HasMouseCapture() const override { return false; }
    bool HitTest(const Core::C2DPoint&) override { return false; }
    // Hover and move share one provider, as do button and double click below, so a test cannot
    // tell from the provider which of the two was asked for.
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() override { return points; }
    Core::IEventProvider& GetMouseLeaveEvent() override { return unused; }
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseMoveEvent() override { return points; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseButtonEvent() override { return mouse; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseDoubleClickEvent() override { return mouse; }
    Core::TIArgEventProvider<const IMouseWheelEvent&>& GetMouseWheelEvent() override { return wheel; }
    void SetMouseSensitive(bool) override {}
    bool IsMouseSensitive() const override { return false; }
    // The filter is ignored, and pressed and released keys share one provider. A listener added to
    // both events is therefore added twice to the same list.
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyPressedEvent(IKeyEventFilter*) override { return keys; }
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyReleasedEvent(IKeyEventFilter*) override
    {
        return keys;
    }
    void AddDragSource(IDragDropSource*) override {}
    void RemoveDragSource(IDragDropSource*) override {}
    void AddDropTarget(IDragDropTarget*) override {}
    void RemoveDropTarget(IDragDropTarget*) override {}
    void InvalidateRect(const Core::C2DRectangle&) override {}
    void Invalidate() override {}
    void SetCursor(const ICursor*) override {}
    ICursor* GetCursor() override { return nullptr; }
    IWidget* GetParent() override { return nullptr; }
    // Without a parent there is no offset to add, so the parent window, screen and plain positions
    // are all the same point.
    Core::C2DPoint GetPositionInParentWindow() override { return position; }
    Core::IEventProvider& GetWindowPositionChangedEvent() override { return unused; }

    IInputManager* GetInputManager() override { return nullptr; }
    void SetParent(ILightWidget*, int, ILightWidget*) override {}
    void SetHost(IWidget*, IInputManager*) override {}
    Core::C2DPoint GetScreenPosition() override { return position; }
    Core::IEventProvider& GetShownChangedEvent() override { return unused; }
    void NotifyShownChanged() override {}
    void NotifyWindowPositionChanged() override {}
    ILightWidget* GetLightParent() override { return nullptr; }
    void AddChild(ILightWidget*, int, ILightWidget*) override {}
    int RemoveChild(ILightWidget*) override { return 0; }
    void RemoveAllChildren() override {}
    // Gives null and not an empty iterator, so code that walks the children has to check for it.
    Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() override { return nullptr; }
    // All four graphics getters return the same object. With no children, the recursive graphics
    // have nothing to add to the widget's own.
    const Graphics::I2DGraphics& GetConstGraphics() const override { return graphics; }
    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    const Graphics::I2DGraphics& GetConstRecursiveGraphics() const override { return graphics; }
    Graphics::I2DGraphics& GetRecursiveGraphics() override { return graphics; }
    IKeyboardTarget* GetKeyboardTarget() override { return nullptr; }
    IMouseTarget* GetMouseTarget() override { return nullptr; }
    IDragDropSource* GetDragSourceAt(const Core::C2DPoint&) override { return nullptr; }
    IDragDropTarget* GetDropTargetAt(const Core::C2DPoint&) override { return nullptr; }
    // There is no value object to return a reference to. Throwing makes a test that unexpectedly
    // gets here fail instead of going on with a made-up state.
    Core::TIValue<IWidgetBase::EWidgetState>& GetWidgetState() override { throw std::logic_error("unused"); }
    void SetBuffered(bool) override {}
    bool IsBuffered() const override { return false; }
    void SetDrawMode(int) override {}
    // Fixed, whatever SetDrawMode was given: after SetDrawMode(0) it is still 2.
    int GetDrawMode() const override { return 2; }

    Core::C2DPoint position;
    bool visible = true;
    // Held by value, so references from the graphics getters and the size event are valid only as
    // long as the widget.
    CGraphics graphics;

private:
    Core::CEventProvider unused;
    Core::TArgEventProvider<const IEvent&> events;
    Core::TArgEventProvider<const Core::C2DPoint&> points;
    Core::TArgEventProvider<const IMouseEvent&> mouse;
    Core::TArgEventProvider<const IMouseWheelEvent&> wheel;
    Core::TArgEventProvider<const IKeyEvent&> keys;
};
} // namespace Orvik::GUI::Testing
