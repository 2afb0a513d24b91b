/*
 * Binds a widget object to one native window and turns the window's messages into stored state,
 * handler calls and events. Attach replaces the window procedure and stores the object as a window
 * property, through which WidgetWindowProcedure finds it again for each message. ProcessMessage
 * asks the destroy guard between its stages, because a handler may delete the object. Invalidation
 * works in device pixels and spreads to transparent widgets that show the same area, while
 * automatic updates are gathered into one queued Update. WM_NCDESTROY, Detach and the destructor
 * all end the binding through GiveWindowBack.
 */
#include "gui/CWidgetBase.h"

#include "graphics/CairoClip.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "gui/CWidgetAdapter.h"
#include "gui/CWidgetIterator.h"
#include "gui/CWin32EventBase.h"
#include "gui/CWin32KeyEvent.h"
#include "gui/CWin32MouseEvent.h"
#include "gui/CWin32MouseWheelEvent.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/CWindowBase.h"
#include "gui/DpiScaling.h"
#include "gui/IWidgetEventsTarget.h"
#include "gui/WindowFamily.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowProperties.h"
#include "gui/WindowStyles.h"
#include "gui/WindowSubclassing.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/HoverTracking.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"

namespace Orvik::GUI
{
namespace
{
// PRF_CHECKVISIBLE makes a hidden window print nothing, and without PRF_CHILDREN the child windows
// are not asked for.
constexpr wl::LPARAM kPrintFlags =
    wl::PRF_CHECKVISIBLE | wl::PRF_NONCLIENT | wl::PRF_CLIENT | wl::PRF_ERASEBKGND;
// The outermost change raises the depth from 0 to 1 and one nested change raises it to 2; a third
// finds the limit reached and does no further work, which ends a chain of windows resizing each
// other.
constexpr int kMaxDpiDepth = 2;

bool IsEmpty(const Core::C2DRectangle& rect)
{
    return rect.width <= 0 || rect.height <= 0;
}

// The device offset of a window inside its parent: from the parent's window
// rectangle for a child parent, from its client origin for a top-level one.
Core::C2DPoint DeviceOffsetInParent(wl::HWND window, wl::HWND parent)
{
    wl::RECT rect{};
    wl::GetWindowRect(window, &rect);
    wl::POINT origin{0, 0};
    if (IsChildWindow(parent))
    {
        wl::RECT parentRect{};
        wl::GetWindowRect(parent, &parentRect);
        origin = {parentRect.left, parentRect.top};
    }
    else
    {
        wl::ClientToScreen(parent, &origin);
    }
    return {rect.left - origin.x, rect.top - origin.y};
}

Core::C2DRectangle Moved(Core::C2DRectangle rect, const Core::C2DPoint& offset)
{
    rect.x += offset.x;
    rect.y += offset.y;
    return rect;
}

Core::C2DSize DeviceWindowSize(wl::HWND window)
{
    wl::RECT rect{};
    wl::GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Depth first: each child followed by its own descendants.
void SendToDescendants(wl::HWND window, wl::UINT message)
{
    for (wl::HWND child = wl::GetWindow(window, wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
    {
        wl::SendMessage(child, message, 0, 0);
        SendToDescendants(child, message);
    }
}

// Each half is read as a signed 16-bit number, since positions left of or above the origin are
// negative: a low word of 0xFFF6 gives -10, where an unsigned read would give 65526.
Core::C2DPoint PointFromLParam(wl::LPARAM lParam)
{
    return {static_cast<std::int16_t>(lParam & 0xFFFF), static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)};
}
} // namespace

wl::LRESULT WidgetWindowProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    CWidgetBase* const widget = GetWidgetBaseFromHandle(hwnd);
    // The property alone is not enough: the widget must also still hold this very handle.
    // Otherwise the message gets the default handling.
    if (widget != nullptr && widget->GetNativeHandle() == hwnd)
    {
        // The event lives on this stack frame, so its result can still be read when a handler has
        // deleted the widget.
        CWin32NativeEvent event(hwnd, message, wParam, lParam);
        widget->ProcessMessage(event);
        return event.GetResult();
    }
    return wl::CallWindowProc(&wl::DefWindowProc, hwnd, message, wParam, lParam);
}

CWidgetBase::CWidgetBase()
    : m_timers(*this), m_drawer(*this), m_recursiveDrawer(*this), m_updateCommand(this, &CWidgetBase::Update),
      m_eventsHandler(*this)
{
}

CWidgetBase::~CWidgetBase()
{
    if (m_contentOf != nullptr)
    {
        m_contentOf->ForgetContent(*this);
    }
    if (m_window != nullptr)
    {
        // GiveWindowBack clears m_window, so the handle is copied first. The window then dies
        // under its previous procedure, and no destruction message reaches the half-destroyed
        // object.
        const wl::HWND window = m_window;
        GiveWindowBack();
        wl::DestroyWindow(window);
    }
}

// The previous procedure is kept for CallDefaultWindowProc and for giving the window back. The
// top-level window is recorded here so that AfterEveryMessage reports only later changes, and size
// and position are read from the window because it may have existed long before the widget.
void CWidgetBase::Attach(wl::HWND window)
{
    InstallWindowProcedure(window, &WidgetWindowProcedure, m_previousProcedure);
    SetWidgetBaseProperty(window, this);
    m_window = window;
    m_topLevel = GetOwnerWindowHandle();
    m_parentWindow = wl::GetParent(window);
    m_invoker.Bind(window);
    m_size = GetWindowLogicalSize(window);
    m_position = FromWindowPosition(GetChildWindowPosition(window));
    UpdateTrackedDpi();
}

void CWidgetBase::Detach()
{
    GiveWindowBack();
}

// May run more than once: with no window held, the procedure and the property are left alone and
// only the fields and pending commands are cleared. After WM_NCDESTROY the destructor therefore
// finds a null handle and does not destroy the window again.
void CWidgetBase::GiveWindowBack()
{
    if (m_window != nullptr)
    {
        RestoreWindowProcedure(m_window, m_previousProcedure);
        SetWidgetBaseProperty(m_window, nullptr);
    }
    m_window = nullptr;
    m_invoker.DiscardPending();
    m_topLevel = nullptr;
    m_parentWindow = nullptr;
}

// Zero means that DPI is not tracked, which holds for top-level windows and wherever forwarding is
// not needed; AfterEveryMessage then skips its comparison.
void CWidgetBase::UpdateTrackedDpi()
{
    m_trackedDpi =
        IsChildWindow(m_window) && NeedsDpiChangeForwarding() ? static_cast<int>(GetWindowDpi(m_window)) : 0;
}

void CWidgetBase::PrintTo(wl::HDC dc)
{
    if (m_window != nullptr && dc != nullptr)
    {
        wl::SendMessage(m_window, wl::WM_PRINT, reinterpret_cast<wl::WPARAM>(dc), kPrintFlags);
    }
}

void CWidgetBase::DrawTo(Graphics::IDrawSurface& surface)
{
    const auto dc = static_cast<wl::HDC>(surface.GetInterface(Graphics::kDeviceContextId));
    if (dc == nullptr)
    {
        return;
    }
    // Pending surface drawing has to reach the device context before GDI draws over it, and
    // MarkDirty afterwards tells the surface that its pixels changed behind its back. SaveDC and
    // RestoreDC keep the viewport and clip taken from cairo from leaking into later drawing.
    surface.Flush();
    const int saved = wl::SaveDC(dc);
    if (auto* const cairo = static_cast<cairo_t*>(surface.GetInterface(Graphics::kCairoContextId)))
    {
        Graphics::SetDCViewportFromCairo(cairo, dc);
        Graphics::SelectCairoClipIntoDC(cairo, dc);
    }
    GetDrawer().Draw(dc);
    wl::RestoreDC(dc, saved);
    surface.MarkDirty();
}

// The notifier points at an event inside this object, so it is used only while the object lives.
// The last stage also runs for a message that PreProcessMessage consumed, so its events are still
// raised.
void CWidgetBase::ProcessMessage(INativeEvent& event)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    Core::INotify* notify = nullptr;
    if (PreProcessMessage(event, notify) && !alive.Destroyed())
    {
        HandleMessage(event);
    }
    if (!alive.Destroyed())
    {
        PostProcessMessage(event, notify);
    }
}

bool CWidgetBase::PreProcessMessage(INativeEvent& event, Core::INotify*& notify)
{
    notify = nullptr;
    bool proceed = true;
    const wl::WPARAM wParam = event.GetWParam();
    const wl::LPARAM lParam = event.GetLParam();
    // A command, a reflected notification or a focus or DPI change below may
    // delete the widget (a timer that rebuilds the view, say).
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    switch (event.GetMessage())
    {
    case wl::WM_CREATE:
        UpdateTrackedDpi();
        break;
    case wl::WM_DESTROY:
        m_invoker.ReleaseWindow();
        // The queued update goes with the window; a flag left set would keep InvalidateNativeRect
        // from queuing another one if the object were attached again.
        m_updatePending = false;
        break;
    case wl::WM_MOVE:
        m_position = FromWindowPosition(DeviceToLogicalPoint(m_window, PointFromLParam(lParam)));
        break;
    case wl::WM_SIZE:
        m_size = GetWindowLogicalSize(m_window);
        notify = &m_sizeChangedEvent;
        break;
    case wl::WM_ENABLE:
        // SetEnabled stores the new state before it enables the window, so the WM_ENABLE it causes
        // finds no difference here and the change is reported once. A change made by other code is
        // picked up and reported through this path.
        if (const bool enabled = wParam == 1; enabled != m_enabled)
        {
            m_enabled = enabled;
            notify = &m_enableChangedEvent;
        }
        break;
    case wl::WM_SETCURSOR:
        if (ICursor* const cursor = GetCursor())
        {
            SetCursorIfChanged(cursor->GetHandle());
            // A result of 1 ends the cursor handling, and skipping the handler keeps the default
            // procedure from putting the class cursor back.
            event.SetResult(1);
            proceed = false;
        }
        break;
    case wl::WM_NOTIFY:
        if (lParam != 0)
        {
            const auto* const header = reinterpret_cast<const wl::NMHDR*>(lParam);
            if (header->hwndFrom != nullptr)
            {
                // The control sees its own notification first, as 0xBC00 + 0x4E = 0xBC4E. The
                // message still goes on to HandleMessage, which may replace this result.
                event.SetResult(
                    wl::SendMessage(header->hwndFrom, kReflectBase + wl::WM_NOTIFY, wParam, lParam));
            }
        }
        break;
    case wl::WM_COMMAND:
        // A zero lParam means a menu or accelerator command, which has no control to reflect to.
        if (lParam != 0)
        {
            event.SetResult(wl::SendMessage(reinterpret_cast<wl::HWND>(lParam), kReflectBase + wl::WM_COMMAND,
                                            wParam, lParam));
        }
        break;
    case wl::WM_TIMER:
        m_timers.OnTimer(wParam);
        break;
    case wl::WM_CTLCOLOREDIT:
    case wl::WM_CTLCOLORSTATIC:
        // Only a control that carries a widget gets the color request, and its answer is final
        // because the handler is skipped. Other controls keep the normal handling, and the check
        // against m_window stops a window from reflecting to itself.
        if (const auto control = reinterpret_cast<wl::HWND>(lParam);
            control != nullptr && control != m_window && GetWidgetBaseFromHandle(control) != nullptr)
        {
            event.SetResult(wl::SendMessage(control, kReflectBase + event.GetMessage(), wParam, lParam));
            proceed = false;
        }
        break;
    case wl::WM_MOUSEMOVE:
        if (IsAutoFocus() && AcceptsFocus())
        {
            // A child takes the focus on hover only while its own top-level window is active, so
            // moving the mouse over a background window does not pull the focus there.
            if (!IsChildWindow(m_window) || wl::GetActiveWindow() == GetTopLevelAncestor(m_window))
            {
                SetFocus(true);
            }
        }
        TrackMouse();
        break;
    case wl::WM_DPICHANGED:
        if (m_dpiDepth < kMaxDpiDepth)
        {
            ++m_dpiDepth;
            if (NeedsDpiChangeForwarding() && m_window != nullptr)
            {
                // The walk already covers the whole subtree, so the WM_DPICHANGED_AFTERPARENT
                // branch does not forward the message again.
                SendToDescendants(m_window, wl::WM_DPICHANGED_AFTERPARENT);
            }
            --m_dpiDepth;
        }
        break;
    case wl::WM_DPICHANGED_AFTERPARENT:
        // Refreshed before the resize below, whose nested messages also reach AfterEveryMessage
        // and would otherwise see a stale value and send this message once more.
        if (m_trackedDpi != 0)
        {
            m_trackedDpi = static_cast<int>(GetWindowDpi(m_window));
        }
        if (m_dpiDepth < kMaxDpiDepth)
        {
            ++m_dpiDepth;
            SetSize(m_size);
            SetPosition(m_position);
            Invalidate();
            --m_dpiDepth;
        }
        break;
    case CWin32ThreadInvokerBase::kInvokeMessage:
        // A derived widget may supply another invoker, as CWidgetAdapter does. A message with this
        // number is then not taken as a command and passes on to the window like any other.
        if (&GetThreadInvoker() == &m_invoker &&
            m_invoker.HandleInvokeMessage(static_cast<std::uintptr_t>(wParam),
                                          static_cast<std::intptr_t>(lParam)))
        {
            event.SetResult(0);
            proceed = false;
        }
        break;
    default:
        break;
    }
    if (alive.Destroyed())
    {
        return false;
    }
    AfterEveryMessage(event);
    return proceed && !alive.Destroyed();
}

// Runs after the switch in PreProcessMessage and before HandleMessage. It compares stored values
// with the window's present ones, so a DPI change or a move to another top-level window is noticed
// at the next message, whatever that message is.
void CWidgetBase::AfterEveryMessage(INativeEvent& event)
{
    const wl::UINT message = event.GetMessage();
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    if (m_window != nullptr && m_trackedDpi != 0 && message != wl::WM_DPICHANGED_AFTERPARENT &&
        message != wl::WM_DESTROY)
    {
        if (const int dpi = static_cast<int>(GetWindowDpi(m_window)); dpi != m_trackedDpi)
        {
            // Stored before sending, so messages nested in the send do not find the same
            // difference. Going from 96 to 144, for example, sends one message from here.
            m_trackedDpi = dpi;
            wl::SendMessage(m_window, wl::WM_DPICHANGED_AFTERPARENT, 0, 0);
            if (alive.Destroyed())
            {
                return;
            }
        }
    }
    if (const wl::HWND topLevel = GetOwnerWindowHandle(); topLevel != m_topLevel)
    {
        m_topLevel = topLevel;
        GetEventsTarget().OnTopLevelChanged(CWin32EventBase(event));
        if (!alive.Destroyed())
        {
            m_topLevelChangedEvent.Notify();
        }
    }
}

void CWidgetBase::TrackMouse()
{
    wl::TRACKMOUSEEVENT track;
    track.dwFlags = wl::TME_HOVER | wl::TME_LEAVE;
    track.hwndTrack = m_window;
    // The initial -1 becomes 0xFFFFFFFF, HOVER_DEFAULT, which selects the system's hover time.
    // Tracking ends once the hover or leave message has been posted, so each WM_MOUSEMOVE asks for
    // it again.
    track.dwHoverTime = static_cast<wl::DWORD>(m_hoverTime);
    wl::TrackMouseEvent(&track);
}

void CWidgetBase::PostProcessMessage(INativeEvent& event, Core::INotify* notify)
{
    if (notify != nullptr)
    {
        notify->Notify();
    }
    switch (event.GetMessage())
    {
    case wl::WM_CREATE:
        m_dragDrop.SetWindow(m_window);
        m_timers.ArmTimers();
        m_createdEvent.Notify();
        break;
    case wl::WM_DESTROY:
        m_dragDrop.SetWindow(nullptr);
        m_lightWidgetParent = nullptr;
        m_destroyedEvent.Notify();
        break;
    case wl::WM_SIZE:
        m_resizedEvent.Notify();
        break;
    case wl::WM_SETFOCUS:
    case wl::WM_KILLFOCUS:
        m_focusChangedEvent.Notify();
        break;
    case wl::WM_KEYDOWN:
    case wl::WM_CHAR:
        m_keyPressedManager.Notify(CWin32KeyEvent(event));
        break;
    case wl::WM_KEYUP:
        m_keyReleasedManager.Notify(CWin32KeyEvent(event));
        break;
    case wl::WM_MOUSEMOVE:
        m_moveEvent.Notify(CWin32MouseEvent(event).GetPosition());
        break;
    case wl::WM_LBUTTONDOWN:
    case wl::WM_LBUTTONUP:
    case wl::WM_RBUTTONDOWN:
    case wl::WM_RBUTTONUP:
    case wl::WM_MBUTTONDOWN:
    case wl::WM_MBUTTONUP:
        m_buttonEvent.Notify(CWin32MouseEvent(event));
        break;
    case wl::WM_LBUTTONDBLCLK:
        m_doubleClickEvent.Notify(CWin32MouseEvent(event));
        break;
    case wl::WM_MOUSEWHEEL:
        m_wheelEvent.Notify(CWin32MouseWheelEvent(event));
        break;
    case wl::WM_MOUSEHOVER:
        m_hoverEvent.Notify(CWin32MouseEvent(event).GetPosition());
        break;
    case wl::WM_MOUSELEAVE:
        m_mouseLeaveEvent.Notify();
        break;
    default:
        break;
    }
    // Raised after the specific event of the message, and before the window is given back, so
    // listeners to WM_NCDESTROY still find the widget bound.
    m_anyMessageEvent.Notify(CWin32EventBase(event));
    if (event.GetMessage() == wl::WM_NCDESTROY)
    {
        GiveWindowBack();
    }
}

void CWidgetBase::CallDefaultWindowProc(INativeEvent& event)
{
    // Goes to the procedure that Attach replaced, so a system control keeps its built-in behavior.
    PassToPreviousProcedure(m_window, m_previousProcedure, event);
}

void CWidgetBase::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    if (m_window != nullptr)
    {
        EnableNativeWindow(m_window, enabled);
        Invalidate();
    }
    m_enableChangedEvent.Notify();
}

void CWidgetBase::SetVisible(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    m_visible = visible;
    // Raised before the native window is shown or hidden, and also when there is no window yet.
    m_visibilityChangedEvent.Notify();
    if (m_window == nullptr)
    {
        return;
    }
    if (!visible)
    {
        Invalidate();
        ShowNativeWindow(m_window, false);
    }
    else
    {
        ShowNativeWindow(m_window, true);
        Invalidate();
    }
}

void CWidgetBase::SetOpacity(float opacity)
{
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    // Only a top-level window gets its opacity from the system; for a child the value is just
    // passed to CWidgetRoot. Values outside the range are clamped first, so 1.5 becomes 1.
    if (m_window != nullptr && !IsChildWindow(m_window))
    {
        SetWindowOpacity(m_window, clamped);
    }
    CWidgetRoot::SetOpacity(clamped);
}

bool CWidgetBase::HasMouseCapture() const
{
    return m_window != nullptr && GetCaptureWindow() == m_window;
}

bool CWidgetBase::IsTabStop() const
{
    return m_window != nullptr && HasTabStopStyle(m_window);
}

void CWidgetBase::SetTabStop(bool tabStop)
{
    // The flag lives only in the window style, so a call made before the widget has a window is
    // not remembered.
    if (m_window != nullptr)
    {
        SetWindowStyleBits(m_window, wl::WS_TABSTOP, tabStop);
    }
}

void CWidgetBase::AddDragSource(IDragDropSource* source)
{
    m_dragDrop.AddDragSource(source);
}

void CWidgetBase::RemoveDragSource(IDragDropSource* source)
{
    m_dragDrop.RemoveDragSource(source);
}

void CWidgetBase::AddDropTarget(IDragDropTarget* target)
{
    m_dragDrop.AddDropTarget(target);
}

void CWidgetBase::RemoveDropTarget(IDragDropTarget* target)
{
    m_dragDrop.RemoveDropTarget(target);
}

void CWidgetBase::InvalidateRect(const Core::C2DRectangle& rect)
{
    if (m_window == nullptr)
    {
        return;
    }
    Core::C2DRectangle device = ScaleRectOutward(rect, GetHorizontalScaleFactor(m_window, m_size),
                                                 GetVerticalScaleFactor(m_window, m_size));
    InvalidateNativeRect(device, false);
    if (!m_visible)
    {
        return;
    }
    // A transparent widget shows what lies below it, so it must repaint when that changes. Each
    // pass handles the siblings at one level, then moves the rectangle into the parent's
    // coordinates: x 5 in a child offset by 20 becomes 25. The climb ends at a top-level window or
    // at a parent without a widget.
    CWidgetBase* current = this;
    while (current != nullptr && IsChildWindow(current->m_window))
    {
        current->InvalidateTransparentSiblings(device);
        const wl::HWND parent = wl::GetParent(current->m_window);
        CWidgetBase* const parentWidget = GetWidgetBaseFromHandle(parent);
        if (parentWidget == nullptr)
        {
            break;
        }
        device = Moved(device, DeviceOffsetInParent(current->m_window, parent));
        current = parentWidget;
    }
}

void CWidgetBase::InvalidateTransparentSiblings(const Core::C2DRectangle& rect)
{
    const wl::HWND parent = wl::GetParent(m_window);
    const Core::C2DRectangle inParent = Moved(rect, DeviceOffsetInParent(m_window, parent));
    // GW_HWNDPREV walks toward the windows above this one, the only siblings that can show it
    // through themselves. For example, an area from 25 to 45 in the parent meets a sibling
    // spanning 15 to 35 in 25 to 35, which is 10 to 20 in the sibling's own coordinates.
    for (wl::HWND sibling = wl::GetWindow(m_window, wl::GW_HWNDPREV); sibling != nullptr;
         sibling = wl::GetWindow(sibling, wl::GW_HWNDPREV))
    {
        CWidgetBase* const widget = GetWidgetBaseFromHandle(sibling);
        if (widget == nullptr || wl::IsWindowVisible(sibling) == 0)
        {
            continue;
        }
        const Core::C2DPoint offset = DeviceOffsetInParent(sibling, parent);
        Core::C2DRectangle overlap;
        overlap.Intersect(inParent, Core::C2DRectangle(offset, DeviceWindowSize(sibling)));
        if (!IsEmpty(overlap) && widget->IsTransparent())
        {
            widget->InvalidateNativeRect(Moved(overlap, {-offset.x, -offset.y}), false);
        }
    }
}

// The rectangle is in device pixels. The erase flag does not change how this window is redrawn; it
// decides whether all visible children are invalidated too or only the transparent ones.
void CWidgetBase::InvalidateNativeRect(const Core::C2DRectangle& rect, bool erase)
{
    if (m_window == nullptr)
    {
        return;
    }
    wl::RECT native{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    if (IsChildWindow(m_window))
    {
        wl::RECT windowRect{};
        wl::GetWindowRect(m_window, &windowRect);
        wl::POINT corner{windowRect.left, windowRect.top};
        // RedrawWindow expects client coordinates, but a child's rectangle counts from its window
        // corner. With a 2 pixel border the corner becomes -2, so 0 to 10 turns into -2 to 8 and
        // covers the border, which RDW_FRAME repaints.
        wl::ScreenToClient(m_window, &corner);
        native = {native.left + corner.x, native.top + corner.y, native.right + corner.x,
                  native.bottom + corner.y};
    }
    wl::RedrawWindow(m_window, &native, nullptr,
                     wl::RDW_INVALIDATE | wl::RDW_ERASE | wl::RDW_FRAME | wl::RDW_NOCHILDREN);
    if (!m_updatePending && m_autoUpdate)
    {
        // While an update is pending, further invalidations only add to the update region, and one
        // Update paints them together. If the invoker returns false, the next invalidation tries
        // again.
        m_updatePending = m_invoker.InvokeAsync(&m_updateCommand, false);
    }
    const std::unique_ptr<IChildWidgetIterator> children(CreateChildIterator(0));
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        IWidget* const child = children->GetValue();
        if (child == nullptr || !child->IsVisible() || !(erase || child->IsTransparent()))
        {
            continue;
        }
        const Core::C2DPoint offset = DeviceOffsetInParent(child->GetNativeHandle(), m_window);
        Core::C2DRectangle overlap;
        overlap.Intersect(rect, Core::C2DRectangle(offset, DeviceWindowSize(child->GetNativeHandle())));
        if (!IsEmpty(overlap))
        {
            child->InvalidateNativeRect(Moved(overlap, {-offset.x, -offset.y}), erase);
        }
    }
}

void CWidgetBase::Update()
{
    if (m_window != nullptr)
    {
        wl::UpdateWindow(m_window);
    }
    // Cleared after the painting, so an invalidation made while painting queues no second update
    // and is left to the ordinary WM_PAINT.
    m_updatePending = false;
}

IWidget* CWidgetBase::GetParent()
{
    if (m_window == nullptr || !IsChildWindow(m_window))
    {
        return nullptr;
    }
    // Asking for the parent may create an adapter on a foreign window. InvalidateRect looks the
    // widget up directly instead, so repainting creates none.
    return CWidgetAdapter::GetOrCreate(wl::GetParent(m_window));
}

IChildWidgetIterator* CWidgetBase::CreateChildIterator(int flags)
{
    // The caller owns the iterator and must delete it, as InvalidateNativeRect does through its
    // unique_ptr.
    return new CWidgetIterator(*this, flags);
}
} // namespace Orvik::GUI
