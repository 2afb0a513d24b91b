#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TArgEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/graphics/I2DGraphics.h"
#include "gui/CKeyEventsManager.h"
#include "gui/CKeyboardTarget.h"
#include "gui/CLightWidgetChildren.h"
#include "gui/CMouseTarget.h"
#include "gui/ICursor.h"
#include "gui/IEvent.h"
#include "gui/IKeyboardTarget.h"
#include "gui/ILightWidget.h"
#include "gui/IMouseEvent.h"
#include "gui/IMouseTarget.h"
#include "gui/IMouseWheelEvent.h"

#include <memory>
#include <vector>

namespace Orvik::Graphics
{
class CDIBBitmap;
}

namespace Orvik::GUI
{
// A widget without a window of its own: a node of a tree that one native
// widget (its host) draws and feeds with input. The derived class supplies
// the graphics and calls ConnectGraphics once it exists and
// DisconnectGraphics before it goes. A widget that is destroyed while in a
// tree leaves it first.
class CLightWidget : public virtual ILightWidget
{
public:
    // The widget's state as a value with its change event.
    class CStateValue : public virtual Core::TIValue<IWidgetBase::EWidgetState>
    {
    public:
        IWidgetBase::EWidgetState GetValue() const override { return m_state; }
        void SetValue(IWidgetBase::EWidgetState state) override;
        Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }

    private:
        IWidgetBase::EWidgetState m_state = IWidgetBase::kStateNormal;
        Core::CEventProvider m_changed;
    };

    // Keeps the pointer state, passes every call to the widget's mouse
    // handler and fires the widget's events.
    class CLightMouseTarget : public virtual IMouseTarget
    {
    public:
        explicit CLightMouseTarget(CLightWidget& widget) : m_widget(widget) {}
        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnLeftClick(const IMouseEvent& event) override;
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnRightButtonUp(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent& event) override;
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnMouseHover(const IMouseEvent& event) override;
        void OnMouseLeave(const IEvent& event) override;
        bool OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        bool IsMouseOver() const { return m_mouseOver; }
        bool IsAutoFocus() const { return m_autoFocus; }
        void SetAutoFocus(bool autoFocus) { m_autoFocus = autoFocus; }

    private:
        void SetMouseOver(bool over);
        void ApplyAutoFocus();

        CLightWidget& m_widget;
        bool m_mouseOver = false;
        bool m_autoFocus = false;
    };

    // Keeps the focus state, passes every call to the widget's keyboard
    // handler and fires the widget's key events.
    class CLightKeyboardTarget : public virtual IKeyboardTarget
    {
    public:
        explicit CLightKeyboardTarget(CLightWidget& widget) : m_widget(widget) {}
        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnHotKey(const IHotKeyEvent& event) override;
        bool WantsKey(const IKeyEvent& event) override;
        void OnSetFocus(const IEvent& event) override;
        void OnKillFocus(const IEvent& event) override;

    private:
        CLightWidget& m_widget;
    };

    // The widget drawn together with its descendants: clipped to each
    // widget, with the widget's opacity and compositing operator applied to
    // the composed group, optionally through a kept off-screen bitmap.
    class CRecursiveGraphics : public virtual Graphics::I2DGraphics
    {
    public:
        explicit CRecursiveGraphics(CLightWidget& owner);
        ~CRecursiveGraphics() override;
        CRecursiveGraphics(const CRecursiveGraphics&) = delete;
        CRecursiveGraphics& operator=(const CRecursiveGraphics&) = delete;

        Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawRequestEvent() override
        {
            return m_redraw;
        }
        I2DDrawer& GetDrawer() override { return *this; }
        bool IsTransparent() const override;
        void ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& offset,
                             const Core::C2DRectangle& clip) override;
        void SetScaleFactor(double scale) override;
        void Draw(Graphics::IDrawSurface& surface) override;
        bool IsOpaque(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        Core::C2DSize GetSize() const override;
        Core::IEventProvider& GetSizeChangedEvent() override;
        void SetSize(const Core::C2DSize& size) override;

        bool IsBuffered() const { return m_buffered; }
        void SetBuffered(bool buffered);
        // The size of the off-screen bitmap; (0, 0) without one.
        Core::C2DSize GetBitmapSize() const;

    private:
        void OnRedrawRequest(const Core::C2DRectangle& rect);
        void DrawThroughBitmap(Graphics::IDrawSurface& surface, double opacity);
        void DrawContent(Graphics::IDrawSurface& surface);

        CLightWidget& m_owner;
        Core::TArgEventProvider<const Core::C2DRectangle&> m_redraw;
        Core::TArgCommand<CRecursiveGraphics, const Core::C2DRectangle&> m_listener;
        bool m_buffered = false;
        std::unique_ptr<Graphics::CDIBBitmap> m_bitmap;
        bool m_dirty = true;
    };

    CLightWidget();
    ~CLightWidget() override;
    CLightWidget(const CLightWidget&) = delete;
    CLightWidget& operator=(const CLightWidget&) = delete;

    // Notified after every public invalidation.
    virtual Core::IEventProvider& GetInvalidatedEvent() { return m_invalidatedEvent; }
    // Notified with the rectangle of every public invalidation.
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawRequestEvent()
    {
        return m_redrawEvent;
    }
    // Where the widget's keys and mouse input are handled; controls of
    // derived widgets replace them.
    virtual IKeyboardTarget& GetKeyboardHandler() { return m_keyboardHandler; }
    virtual IMouseTarget& GetMouseHandler() { return m_mouseHandler; }

    // Disabled, mouse over, focused or normal, first match wins.
    void UpdateWidgetState();

    // IConstEnable, IEnable
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChangedEvent; }
    void SetEnabled(bool enabled) override;

    // IConst2DSize, I2DSize: the size of the graphics.
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }
    void SetSize(const Core::C2DSize& size) override;

    // IObject
    wl::HWND GetOwnerWindowHandle() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    bool IsShown() const override;
    Core::IEventProvider& GetVisibilityChangedEvent() override { return m_visibilityChangedEvent; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DPoint& offset) override;
    Core::C2DPoint GetPosition() const override { return m_position; }
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChangedEvent; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return static_cast<float>(m_opacity); }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChangedEvent; }
    Core::TIArgEventProvider<const IEvent&>& GetEventProvider() override { return m_anyEvent; }

    // IWidgetBase
    void SetAcceptFocus(bool accept) override { m_acceptFocus = accept; }
    bool AcceptsFocus() const override { return m_acceptFocus; }
    void SetAutoFocus(bool autoFocus) override;
    bool IsAutoFocus() const override { return m_mouseTarget.IsAutoFocus(); }
    bool IsMouseOver() const override { return m_mouseTarget.IsMouseOver(); }
    bool HasMouseCapture() const override;
    bool HitTest(const Core::C2DPoint& point) override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() override { return m_hoverEvent; }
    Core::IEventProvider& GetMouseLeaveEvent() override { return m_mouseLeaveEvent; }
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseMoveEvent() override { return m_moveEvent; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseButtonEvent() override { return m_buttonEvent; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseDoubleClickEvent() override
    {
        return m_doubleClickEvent;
    }
    Core::TIArgEventProvider<const IMouseWheelEvent&>& GetMouseWheelEvent() override { return m_wheelEvent; }
    void SetMouseSensitive(bool sensitive) override { m_mouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_mouseSensitive; }
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyPressedEvent(IKeyEventFilter* filter) override;
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyReleasedEvent(IKeyEventFilter* filter) override;
    void AddDragSource(IDragDropSource* source) override;
    void RemoveDragSource(IDragDropSource* source) override;
    void AddDropTarget(IDragDropTarget* target) override;
    void RemoveDropTarget(IDragDropTarget* target) override;
    void InvalidateRect(const Core::C2DRectangle& rect) override;
    void Invalidate() override;
    void SetCursor(const ICursor* cursor) override;
    ICursor* GetCursor() override { return m_cursor.get(); }
    IWidget* GetParent() override;
    Core::C2DPoint GetPositionInParentWindow() override;
    Core::IEventProvider& GetWindowPositionChangedEvent() override { return m_windowPositionChangedEvent; }

    // ILightWidget
    IInputManager* GetInputManager() override;
    void SetParent(ILightWidget* parent, int owned, ILightWidget* sibling) override;
    void SetHost(IWidget* host, IInputManager* manager) override;
    Core::C2DPoint GetScreenPosition() override;
    Core::IEventProvider& GetShownChangedEvent() override { return m_shownChangedEvent; }
    void NotifyShownChanged() override;
    void NotifyWindowPositionChanged() override;
    ILightWidget* GetLightParent() override { return m_lightParent; }
    void AddChild(ILightWidget* child, int owned, ILightWidget* sibling) override;
    int RemoveChild(ILightWidget* child) override;
    // Detaches every child and deletes the owned ones.
    void RemoveAllChildren() override;
    Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() override;
    const Graphics::I2DGraphics& GetConstGraphics() const override;
    const Graphics::I2DGraphics& GetConstRecursiveGraphics() const override { return m_recursiveGraphics; }
    Graphics::I2DGraphics& GetRecursiveGraphics() override { return m_recursiveGraphics; }
    IKeyboardTarget* GetKeyboardTarget() override { return &m_keyboardTarget; }
    IMouseTarget* GetMouseTarget() override { return &m_mouseTarget; }
    IDragDropSource* GetDragSourceAt(const Core::C2DPoint& point) override;
    IDragDropTarget* GetDropTargetAt(const Core::C2DPoint& point) override;
    Core::TIValue<IWidgetBase::EWidgetState>& GetWidgetState() override { return m_state; }
    void SetBuffered(bool buffered) override;
    bool IsBuffered() const override { return m_recursiveGraphics.IsBuffered(); }
    void SetDrawMode(int mode) override;
    int GetDrawMode() const override { return m_drawMode; }

    // The children, shared with the walks and searches over them.
    const std::shared_ptr<CLightWidgetChildren>& GetChildren() const { return m_children; }
    // Whether the widget hears its graphics' size changes: its rectangle
    // then changes only by the calls that report it to the children's
    // indexes.
    bool FollowsItsGraphics() const { return m_graphicsConnected; }

protected:
    // Follows the graphics' redraw requests and size changes.
    void ConnectGraphics();
    // Leaves the tree while the graphics still exist, then stops following
    // them.
    void DisconnectGraphics();
    void OnGraphicsSizeChanged();

private:
    using Child = CLightWidgetChildren::Child;

    void OnGraphicsRedrawRequest(const Core::C2DRectangle& rect);
    void Propagate(const Core::C2DRectangle& rect, bool notify);
    void InvalidateOwnArea();
    void Leave();
    void UpdateScaleFactor(IWidget* formerHost);
    // The manager that this widget and its descendants reach changed: the
    // manager left forgets them all, and their drag-and-drop registrations
    // move to the manager reached now.
    void AnnounceLeaving(IInputManager* left);
    void FollowInputManager();
    void Register(IInputManager& manager, bool add);
    void RegisterDropTarget(IInputManager& manager, IDragDropTarget& target, bool add);

    // Shared with the walks over the children, which may outlive the widget.
    std::shared_ptr<CLightWidgetChildren> m_children = std::make_shared<CLightWidgetChildren>();
    bool m_visible = true;
    bool m_enabled = true;
    bool m_mouseSensitive = true;
    Core::C2DPoint m_position;
    double m_opacity = 1.0;
    int m_drawMode = 2;
    CStateValue m_state;
    std::unique_ptr<ICursor> m_cursor;
    ILightWidget* m_lightParent = nullptr;
    IWidget* m_host = nullptr;
    IInputManager* m_inputManager = nullptr;
    Core::CEventProvider m_visibilityChangedEvent;
    Core::CEventProvider m_enableChangedEvent;
    Core::CEventProvider m_positionChangedEvent;
    Core::CEventProvider m_invalidatedEvent;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_redrawEvent;
    Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_mouseLeaveEvent;
    Core::CEventProvider m_focusChangedEvent;
    Core::CEventProvider m_opacityChangedEvent;
    Core::CEventProvider m_windowPositionChangedEvent;
    Core::CEventProvider m_shownChangedEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_hoverEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_moveEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_buttonEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_doubleClickEvent;
    Core::TArgEventProvider<const IMouseWheelEvent&> m_wheelEvent;
    Core::TArgEventProvider<const IEvent&> m_anyEvent;
    CKeyEventsManager m_keyPressedManager;
    CKeyEventsManager m_keyReleasedManager;
    CKeyboardTarget m_keyboardHandler{nullptr};
    CMouseTarget m_mouseHandler{nullptr};
    CLightMouseTarget m_mouseTarget{*this};
    CLightKeyboardTarget m_keyboardTarget{*this};
    CRecursiveGraphics m_recursiveGraphics{*this};
    bool m_acceptFocus = true;
    Core::TArgCommand<CLightWidget, const Core::C2DRectangle&> m_invalidateCommand{
        this, &CLightWidget::OnGraphicsRedrawRequest};
    Core::TCommand<CLightWidget> m_sizeCommand{this, &CLightWidget::OnGraphicsSizeChanged};
    Core::C2DSize m_lastSize;
    bool m_graphicsConnected = false;
    std::vector<IDragDropSource*> m_dragSources;
    std::vector<IDragDropTarget*> m_dropTargets;
    // The manager that holds this widget's drag-and-drop registrations.
    IInputManager* m_registeredWith = nullptr;
    bool m_treeGuard = false;
    // Tells the input targets that a call-out destroyed the widget.
    Core::CDestroyGuard m_destroyGuard;

    friend class CLightMouseTarget;
    friend class CLightKeyboardTarget;
    friend class CRecursiveGraphics;
};
} // namespace Orvik::GUI
