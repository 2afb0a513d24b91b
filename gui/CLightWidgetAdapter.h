#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TOwnership.h"
#include "gui/CWidget.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/IInputManager.h"
#include "gui/IKeyboardTarget.h"
#include "gui/ILightWidget.h"
#include "gui/IMouseTarget.h"

#include <cstdint>
#include <memory>

namespace Orvik::GUI
{
class CLightWidgetAdapterDragSource;
class CLightWidgetAdapterDropTarget;

// A native child widget that shows one tree of light widgets: it paints the
// root's recursive graphics, keeps its size and enabled state in step with
// the root, and routes mouse, keyboard, focus and drag-and-drop input to the
// light widgets.
class CLightWidgetAdapter : public CWidget, public virtual IWidgetEventsTarget
{
public:
    class CMouseTarget;

    // The focused widget, the capture holder and the drag-and-drop
    // forwarders of one tree.
    class CInputManager : public virtual IInputManager
    {
    public:
        CInputManager(IWidget& host, ILightWidget& root, CMouseTarget& router);
        ~CInputManager() override;
        CInputManager(const CInputManager&) = delete;
        CInputManager& operator=(const CInputManager&) = delete;

        ILightWidget* SetFocusedWidget(ILightWidget* widget) override;
        ILightWidget* GetFocusedWidget() override { return m_focused; }
        void UpdateAutoFocus() override;
        ILightWidget* SetMouseCapture(ILightWidget* widget) override;
        ILightWidget* GetMouseCapture() override { return m_capture; }
        bool IsMouseCaptured(const ILightWidget* widget) override { return widget == m_capture; }
        void RegisterDragSource(bool add) override;
        void RegisterDropType(const char* type, bool add) override;
        void RemoveWidget(ILightWidget* widget) override;

        // Grows with every widget that leaves: a delivery during which it
        // changed may have destroyed the widgets it was routing to.
        std::uint64_t GetRemovalCount() const { return m_removals; }
        // A delivery opens a scope on it, since a handler may delete the
        // whole adapter, its routers with it.
        Core::CDestroyGuard& DestroyGuard() { return m_destroyGuard; }
        CLightWidgetAdapterDragSource* GetDragSource() { return m_dragSource.get(); }
        CLightWidgetAdapterDropTarget* GetDropTarget() { return m_dropTarget.get(); }

    private:
        ILightWidget* m_focused = nullptr;
        ILightWidget* m_capture = nullptr;
        IWidget& m_host;
        ILightWidget& m_root;
        CMouseTarget& m_router;
        int m_dragSources = 0;
        int m_dropTypes = 0;
        // Shared, so that a forwarder outlives a call during which its last
        // widget left.
        std::shared_ptr<CLightWidgetAdapterDragSource> m_dragSource;
        std::shared_ptr<CLightWidgetAdapterDropTarget> m_dropTarget;
        std::uint64_t m_removals = 0;
        Core::CDestroyGuard m_destroyGuard;
    };

    // Routes the host's mouse input to the light widgets and keeps the
    // record of the hovered one.
    class CMouseTarget : public virtual IMouseTarget
    {
    public:
        CMouseTarget(ILightWidget& root, CInputManager& manager) : m_root(root), m_manager(manager) {}

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnLeftClick(const IMouseEvent&) override {}
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnRightButtonUp(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent&) override {}
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnMouseHover(const IMouseEvent& event) override;
        void OnMouseLeave(const IEvent& event) override;
        bool OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        ILightWidget* GetHoveredWidget() const { return m_hovered; }
        // Forgets the hovered widget without telling it.
        void ForgetHoveredWidget() { m_hovered = nullptr; }

    private:
        void ButtonDown(const IMouseEvent& event, bool left);
        void ButtonUp(const IMouseEvent& event, bool left);
        void Leave(ILightWidget& widget, const IEvent& event);
        bool InHostWithoutCapture(IWidget*& host);

        ILightWidget& m_root;
        ILightWidget* m_hovered = nullptr;
        CInputManager& m_manager;
    };

    // Routes the host's keyboard input to the focused light widget.
    class CKeyboardTarget : public virtual IKeyboardTarget
    {
    public:
        explicit CKeyboardTarget(CInputManager& manager) : m_manager(manager) {}

        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnHotKey(const IHotKeyEvent& event) override;
        bool WantsKey(const IKeyEvent& event) override;
        void OnSetFocus(const IEvent& event) override;
        void OnKillFocus(const IEvent& event) override;

    private:
        CInputManager& m_manager;
    };

    // The tree a native widget hosts: the root (deleted with the hosting when
    // owned), its input manager and routers, and, while connected, the host
    // following the root's size and enabled state.
    class CHosting
    {
    public:
        // The root must not be null.
        CHosting(IWidget& host, ILightWidget* root, bool ownsRoot);
        CHosting(const CHosting&) = delete;
        CHosting& operator=(const CHosting&) = delete;

        // Makes the host the root's host; the host takes the root's size and
        // enabled state now and whenever they change.
        void Connect();
        // Stops following the root and takes it from its parent.
        void Disconnect();

        ILightWidget* GetRoot() const { return m_root.Get(); }
        CInputManager& GetInputManager() { return m_inputManager; }
        CMouseTarget& GetMouseTarget() { return m_mouseTarget; }
        CKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }
        // A light widget that takes the mouse lies at the point.
        bool HasMouseWidgetAt(const Core::C2DPoint& point);
        // The hovered widget's cursor; null when none is hovered.
        ICursor* GetHoveredCursor();
        // Clears focus, hover and capture.
        void ForgetInput();

    private:
        void OnRootSizeChanged();
        void OnRootEnableChanged();

        IWidget& m_host;
        Core::TOwnership<ILightWidget> m_root;
        CInputManager m_inputManager;
        CMouseTarget m_mouseTarget;
        CKeyboardTarget m_keyboardTarget;
        Core::TCommand<CHosting> m_sizeFollow;
        Core::TCommand<CHosting> m_enableFollow;
    };

    // The root must not be null; with ownsRoot the adapter deletes it.
    CLightWidgetAdapter(ILightWidget* root, bool ownsRoot);
    // Detaches the root (deleting it when owned).
    ~CLightWidgetAdapter() override;

    virtual ILightWidget* GetRootWidget() { return m_hosting.GetRoot(); }
    CInputManager& GetInputManager() { return m_hosting.GetInputManager(); }
    // Clears focus, hover and capture, then removes every light widget
    // below the root.
    void RemoveAllLightWidgets();
    // Shown, and enabled and mouse-sensitive itself or through a child.
    static bool IsTreeMouseSensitive(ILightWidget& widget);

    // CWidget
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool CreateInWidget(IWidget* parent) override;
    Graphics::I2DGraphics* GetGraphics() override { return &m_hosting.GetRoot()->GetRecursiveGraphics(); }
    IMouseTarget& GetMouseTarget() override { return m_hosting.GetMouseTarget(); }
    IKeyboardTarget& GetKeyboardTarget() override { return m_hosting.GetKeyboardTarget(); }
    bool HitTestClient(const Core::C2DPoint& point) override;
    void OnCaptureLost() override;

    // IWidgetBase
    void SetMouseSensitive(bool sensitive) override;
    bool IsMouseSensitive() const override;
    void SetCursor(const ICursor* cursor) override;
    ICursor* GetCursor() override;

    // IWidgetEventsTarget
    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override { m_defaultEvents.OnMove(event); }
    void OnEnable(const IEnableEvent& event) override;
    void OnEvent(const IEvent& event) override { m_defaultEvents.OnEvent(event); }
    bool OnCreate(const IEvent& event) override { return m_defaultEvents.OnCreate(event); }
    void OnDestroy(const IEvent& event) override;
    void OnTopLevelChanged(const IEvent& event) override { m_defaultEvents.OnTopLevelChanged(event); }

private:
    CWidgetEventsTarget m_defaultEvents;
    CHosting m_hosting;
};
} // namespace Orvik::GUI
