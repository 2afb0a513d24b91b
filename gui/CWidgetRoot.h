/*
 * Holds what native widgets share, so that derived classes add only their message handling. Most
 * getters answer from fields and work before the window exists and after it is gone; the null
 * state of the handle tells the two situations apart. The event getters return references to
 * members, so a listener's reference is good only as long as the widget lives. Derived classes
 * reach the state directly through the protected fields and must keep it in step with the window.
 */
#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgEventProvider.h"
#include "gui/CKeyEventsManager.h"
#include "gui/ICursor.h"
#include "gui/IEvent.h"
#include "gui/IMouseEvent.h"
#include "gui/IMouseWheelEvent.h"
#include "gui/IWidget.h"
#include "gui/IWindowProc.h"

#include <memory>

namespace Orvik::GUI
{
class ILightWidget;

// The common root of every native widget: the window handle, the state that
// the widget keeps with or without its window, every event provider its
// interfaces give out, and the operations that need nothing but the handle.
// The window procedure and the message road come with CWidgetBase.
class CWidgetRoot : public virtual IWidget, public virtual IWindowProc
{
public:
    // A new widget has no window: it is enabled, visible, opaque and of default size until told
    // otherwise.
    CWidgetRoot() = default;
    // A copy would share the window handle and part from the listeners registered here, so copying
    // is ruled out.
    CWidgetRoot(const CWidgetRoot&) = delete;
    CWidgetRoot& operator=(const CWidgetRoot&) = delete;

    // Notified after every WM_SIZE.
    virtual Core::IEventProvider& GetResizedEvent() { return m_resizedEvent; }

    // IConstEnable, IEnable
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChangedEvent; }
    void SetEnabled(bool enabled) override;

    // IConst2DSize, I2DSize
    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }
    // The stored size is the one asked for, whatever the window measures.
    void SetSize(const Core::C2DSize& size) override;

    // IObject
    wl::HWND GetOwnerWindowHandle() override;
    void SetVisible(bool visible) override;
    // The visibility asked for, which can be true without a window; IsShown asks the window
    // itself.
    bool IsVisible() const override { return m_visible; }
    bool IsShown() const override;
    Core::IEventProvider& GetVisibilityChangedEvent() override { return m_visibilityChangedEvent; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DPoint& offset) override;
    Core::C2DPoint GetPosition() const override { return m_position; }
    void BringToFront() override;
    // A fixed answer that does not follow the opacity; a derived class must override it to say
    // otherwise.
    bool IsTransparent() const override { return false; }
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChangedEvent; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChangedEvent; }
    Core::TIArgEventProvider<const IEvent&>& GetEventProvider() override { return m_anyMessageEvent; }

    // IWidgetBase
    void SetAcceptFocus(bool accept) override { m_acceptFocus = accept; }
    bool AcceptsFocus() const override { return m_acceptFocus; }
    // Only records the wish; nothing is focused here.
    void SetAutoFocus(bool autoFocus) override { m_autoFocus = autoFocus; }
    bool IsAutoFocus() const override { return m_autoFocus; }
    // Reads a flag and does not ask for the cursor position, so it is only as fresh as the last
    // change to that flag.
    bool IsMouseOver() const override { return m_mouseInside; }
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
    // Only stores the flag; the code that handles mouse messages has to respect it.
    void SetMouseSensitive(bool sensitive) override { m_mouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_mouseSensitive; }
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyPressedEvent(IKeyEventFilter* filter) override;
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyReleasedEvent(IKeyEventFilter* filter) override;
    void Invalidate() override;
    void SetCursor(const ICursor* cursor) override;
    // The widget still owns the cursor. The pointer is null when none is set and goes stale at the
    // next SetCursor.
    ICursor* GetCursor() override { return m_cursor.get(); }
    Core::C2DPoint GetPositionInParentWindow() override;
    Core::IEventProvider& GetWindowPositionChangedEvent() override { return m_windowPositionChangedEvent; }

    // ISystemObjectDestroy, ISystemObject
    void DestroySystemObject() override;
    Core::IEventProvider& GetCreatedEvent() override { return m_createdEvent; }
    Core::IEventProvider& GetDestroyedEvent() override { return m_destroyedEvent; }
    // True exactly while a handle is stored, so it turns false only after DestroySystemObject has
    // finished destroying the window.
    bool IsCreated() const override { return m_window != nullptr; }
    Core::C2DSize GetClientSize() override;
    Core::C2DRectangle GetClientRect() override;
    double GetScaleFactor() const override;
    void SendNativeMessage(INativeEvent& event) override;

    // IWidget
    wl::HWND GetNativeHandle() const override { return m_window; }
    void SetParent(IWidget* parent) override;
    void PlaceAbove(IWidget* sibling) override;
    void PlaceBelow(IWidget* sibling) override;
    void SendToBack() override;
    Core::C2DPoint GetScreenPosition() override;
    Core::IEventProvider& GetTopLevelChangedEvent() override { return m_topLevelChangedEvent; }

protected:
    // A logical position of the widget in its parent window's client area.
    Core::C2DPoint ToWindowPosition(const Core::C2DPoint& position);
    // A window position made relative to the light-widget parent.
    Core::C2DPoint FromWindowPosition(const Core::C2DPoint& position);

    // Null means no window. The operations test it before they touch the window, so it must be
    // cleared once the window is gone.
    wl::HWND m_window = nullptr;
    // A private clone made by SetCursor, or null.
    std::unique_ptr<ICursor> m_cursor;
    Core::CEventProvider m_mouseLeaveEvent;
    // Starts out false, so a widget that appears under a resting cursor does not count as hovered
    // until this is set.
    bool m_mouseInside = false;
    Core::CEventProvider m_createdEvent;
    Core::CEventProvider m_destroyedEvent;
    // Separate from m_resizedEvent, which is tied to WM_SIZE.
    Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_resizedEvent;
    Core::CEventProvider m_focusChangedEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_hoverEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_moveEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_buttonEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_doubleClickEvent;
    Core::TArgEventProvider<const IMouseWheelEvent&> m_wheelEvent;
    // Given out by GetEventProvider and typed for the general IEvent, unlike the typed mouse and
    // key providers.
    Core::TArgEventProvider<const IEvent&> m_anyMessageEvent;
    Core::CEventProvider m_opacityChangedEvent;
    Core::CEventProvider m_enableChangedEvent;
    Core::CEventProvider m_visibilityChangedEvent;
    Core::CEventProvider m_windowPositionChangedEvent;
    Core::CEventProvider m_topLevelChangedEvent;
    // One manager for each direction, as listeners register with a filter for presses or for
    // releases.
    CKeyEventsManager m_keyPressedManager;
    CKeyEventsManager m_keyReleasedManager;
    bool m_enabled = true;
    // The size asked for in logical units; Invalidate and GetClientSize rely on it.
    Core::C2DSize m_size;
    // Counts SetSize calls so that an outer call can tell whether a nested one replaced its size.
    // Only equality matters, so wrapping round to zero does no harm.
    unsigned m_sizeRequests = 0;
    bool m_visible = true;
    // Relative to the light-widget parent if there is one, otherwise to the parent window. Code
    // that reads the position back from the window must pass it through FromWindowPosition first.
    Core::C2DPoint m_position;
    // SetOpacity keeps this between 0 and 1. Exactly 1 is the value at which CWidgetDrawer drops
    // its bitmap.
    float m_opacity = 1.0f;
    bool m_mouseSensitive = true;
    bool m_autoFocus = false;
    // Independent of m_autoFocus: setting one does not change the other.
    bool m_acceptFocus = true;
    // The light widget inside which the window was created, not owned.
    ILightWidget* m_lightWidgetParent = nullptr;
};
} // namespace Orvik::GUI
