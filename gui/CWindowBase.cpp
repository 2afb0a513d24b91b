/*
 * Connects a native window to its C++ object. WindowClassProcedure finds the object in the
 * creation parameter at WM_CREATE and attaches it, which puts WindowProcedure in place. From then
 * on each message is wrapped in an event on the stack and goes through ProcessMessage:
 * PreProcessMessage first, then the virtual HandleMessage, then the listeners. A handler may
 * delete the object, so destroy guards are tested before members are used again. WM_NCDESTROY ends
 * the connection through DetachWindow, and the destructor does so for a window that still exists.
 */
#include "gui/CWindowBase.h"

#include "foundation/core/TArgCommandWrapper.h"
#include "gui/CAcceleratorTable.h"
#include "gui/CWidgetAdapter.h"
#include "gui/CWin32EventBase.h"
#include "gui/CWin32KeyEvent.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/DpiScaling.h"
#include "gui/IButton.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowProperties.h"
#include "gui/WindowStyles.h"
#include "gui/WindowSubclassing.h"
#include "gui/WindowText.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/ModalLoop.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"

namespace Orvik::GUI
{
namespace
{
// Resizing inside OnDpiChanged can bring another WM_DPICHANGED; two nested levels are handled, and
// a third gets the default procedure only.
constexpr int kMaxWindowDpiDepth = 2;
// HIWORD(wParam) of a WM_COMMAND sent by an accelerator.
constexpr wl::WORD kFromAccelerator = 1;

using CBoolCommand = Core::TArgCommandWrapper<Core::TArgCommand<CWindowBase, bool>>;

Core::C2DSize SizeOf(const wl::RECT& rect)
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}
} // namespace

// The procedure the class starts with. It serves until AttachWindow replaces it during WM_CREATE,
// so this first message has to be passed to the object by hand.
wl::LRESULT WindowClassProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    if (message == wl::WM_NCCREATE)
    {
        EnableNonClientDpiScalingIfAware(hwnd);
    }
    else if (message == wl::WM_CREATE)
    {
        const auto* const create = reinterpret_cast<const wl::CREATESTRUCT*>(lParam);
        if (auto* const window =
                static_cast<CWindowBase*>(create != nullptr ? create->lpCreateParams : nullptr))
        {
            // Position, title and opacity are applied before AttachWindow, so the messages they
            // cause do not reach the object yet.
            SetWindowScreenPosition(hwnd, window->GetPosition());
            SetWindowTextUtf8(hwnd, window->GetTitle());
            SetWindowOpacity(hwnd, window->GetOpacity());
            window->AttachWindow(hwnd);
            CWin32NativeEvent event(hwnd, message, wParam, lParam);
            window->ProcessMessage(event);
            // The order of the tests matters. The object may have been deleted while handling the
            // message, and its destructor destroys the native window, so IsWindow must answer
            // before the object is asked whether it is visible.
            if (event.GetResult() != -1 && wl::IsWindow(hwnd) == 1 && window->IsVisible())
            {
                ShowNativeWindow(hwnd, true);
            }
            return event.GetResult();
        }
    }
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

wl::LRESULT WindowProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    // An accelerator has a null lParam and 1 in the high word of wParam: 0x00010005 stands for
    // command 5. If the table does not execute the command, the message goes on to the window as
    // usual.
    if ((message == wl::WM_COMMAND || message == wl::WM_SYSCOMMAND) && lParam == 0 &&
        wl::HIWORD(wParam) == kFromAccelerator)
    {
        if (CAcceleratorTable* const table = GetWindowAcceleratorTable();
            table != nullptr && table->ExecuteAccelerator(wl::LOWORD(wParam)))
        {
            return 0;
        }
    }
    CWindowBase* const window = GetWindowBaseFromHandle(hwnd);
    if (window == nullptr)
    {
        return wl::CallWindowProc(&wl::DefWindowProc, hwnd, message, wParam, lParam);
    }
    // The event lives on the stack, so its result can be read even when the message deleted the
    // window object.
    CWin32NativeEvent event(hwnd, message, wParam, lParam);
    window->ProcessMessage(event);
    return event.GetResult();
}

CWindowBase::CWindowBase() : m_timers(*this) {}

CWindowBase::~CWindowBase()
{
    m_modalLoop = false;
    // The owner is enabled again before the window is detached and destroyed, while m_window is
    // still set.
    SetModal(false);
    // The handle is kept because DetachWindow clears the member. Detaching comes first, so the
    // messages of the destruction go to the previous procedure and not to an object half
    // destroyed.
    const wl::HWND window = m_window;
    DetachWindow();
    DestroyNativeWindow(window);
    // The buttons may belong to an owned content widget: disconnect from them
    // while they still exist.
    m_defaultButtons.RemoveAllButtons();
    UnlinkContent();
    m_contentWidget.Set(nullptr, false);
}

void CWindowBase::AttachWindow(wl::HWND window)
{
    if (IWidget* const widget = CWidgetAdapter::GetOrCreate(window);
        widget != nullptr && m_contentWidget.Get() == nullptr)
    {
        // On a first attach m_window is still null here, so SetContentWidget only links the
        // window's own widget and neither reparents it nor listens to it.
        SetContentWidget(widget, false);
    }
    InstallWindowProcedure(window, &WindowProcedure, m_previousProcedure);
    SetWindowBaseProperty(window, this);
    m_window = window;
    m_invoker.Bind(window);
}

void CWindowBase::DetachWindow()
{
    // Must come while m_window is set: DisconnectContent compares the content's handle with it to
    // recognise the window's own widget.
    DisconnectContent();
    if (m_window != nullptr)
    {
        RestoreWindowProcedure(m_window, m_previousProcedure);
        SetWindowBaseProperty(m_window, nullptr);
    }
    m_window = nullptr;
    m_invoker.Bind(nullptr);
    m_invoker.DiscardPending();
}

void CWindowBase::DisconnectContent()
{
    IWidget* const content = m_contentWidget.Get();
    if (content != nullptr && m_listeningToContent)
    {
        content->GetSizeChangedEvent().RemoveAllOf(&m_contentSizeCommand);
    }
    m_listeningToContent = false;
    if (content != nullptr && m_window != nullptr && content->GetNativeHandle() == m_window)
    {
        // The window's own widget goes with the window: forgotten, never
        // deleted.
        UnlinkContent();
        m_contentWidget.Set(content, false);
        m_contentWidget.Set(nullptr, false);
    }
}

void CWindowBase::UnlinkContent()
{
    // The back link is cleared only if it still names this window, since another window may have
    // taken the widget over.
    if (auto* const widget = dynamic_cast<CWidgetBase*>(m_contentWidget.Get());
        widget != nullptr && widget->GetContentOf() == this)
    {
        widget->SetContentOf(nullptr);
    }
}

// Called by the window that takes the widget over. The widget is first set again as not owned, so
// that clearing the pointer cannot delete what the other window now holds.
void CWindowBase::ForgetContent(IWidget& widget)
{
    if (m_contentWidget.Get() != &widget)
    {
        return;
    }
    if (m_listeningToContent)
    {
        widget.GetSizeChangedEvent().RemoveAllOf(&m_contentSizeCommand);
        m_listeningToContent = false;
    }
    m_contentWidget.Set(&widget, false);
    m_contentWidget.Set(nullptr, false);
}

// Takes one message through its whole course. PreProcessMessage may end the default course by
// returning false, but the notifications below still follow as long as the object lives.
void CWindowBase::ProcessMessage(INativeEvent& event)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    Core::INotify* notify = nullptr;
    if (PreProcessMessage(event, notify) && !alive.Destroyed())
    {
        HandleMessage(event);
    }
    // A handler may have deleted the object (a button's click, say).
    if (alive.Destroyed())
    {
        return;
    }
    if (notify != nullptr)
    {
        notify->Notify();
    }
    // Every notification below may delete the object too.
    if (alive.Destroyed())
    {
        return;
    }
    switch (event.GetMessage())
    {
    case wl::WM_CREATE:
        m_timers.ArmTimers();
        m_createdEvent.Notify();
        break;
    case wl::WM_DESTROY:
        if (m_closedByUser)
        {
            // Comes before the general destroyed event, so listeners learn of a close by the user
            // first.
            m_userClosedEvent.Notify();
            if (alive.Destroyed())
            {
                return;
            }
        }
        m_destroyedEvent.Notify();
        if (alive.Destroyed())
        {
            return;
        }
        m_closedByUser = false;
        break;
    case wl::WM_MOVE:
        m_moveEvent.Notify();
        break;
    case wl::WM_SIZE:
        m_sizeChangedEvent.Notify();
        break;
    case wl::WM_SETFOCUS:
    case wl::WM_KILLFOCUS:
        m_focusChangedEvent.Notify();
        break;
    case wl::WM_CLOSE:
        if (event.GetResult() == 0)
        {
            m_closedByUser = false;
        }
        break;
    default:
        break;
    }
    if (!alive.Destroyed())
    {
        m_anyMessageEvent.Notify(CWin32EventBase(event));
    }
}

// Does the window's own work ahead of HandleMessage; false means the message is finished and must
// not get there. An event put in notify is raised by the caller after HandleMessage, so its
// listeners see the message already handled.
bool CWindowBase::PreProcessMessage(INativeEvent& event, Core::INotify*& notify)
{
    notify = nullptr;
    const wl::WPARAM wParam = event.GetWParam();
    switch (event.GetMessage())
    {
    case wl::WM_DESTROY:
        // Runs the commands still pending while the window handle is valid and before the destroy
        // handlers are called.
        m_invoker.ReleaseWindow();
        break;
    case wl::WM_MOVE:
        GetPosition();
        break;
    case wl::WM_SIZE:
        GetSize();
        // The window's own widget is left out: resizing it would resize this very window from
        // within its WM_SIZE.
        if (IWidget* const content = m_contentWidget.Get();
            content != nullptr && content->GetNativeHandle() != m_window)
        {
            content->SetSize(GetNativeClientSize(m_window));
        }
        break;
    case wl::WM_ENABLE:
        // SetEnabled stores the new state before it touches the native window, so the WM_ENABLE it
        // causes finds no difference and the event is not raised twice.
        if (const bool enabled = wParam == 1; enabled != m_enabled)
        {
            m_enabled = enabled;
            notify = &m_enableChangedEvent;
        }
        break;
    case wl::WM_CLOSE:
        // Returning false keeps WM_CLOSE from the default procedure, which would destroy the
        // window.
        if (m_hideOnClose)
        {
            event.SetResult(1);
            EndModal();
            // The owner enabled again may run code that deletes this window.
            const Core::CDestroyGuard::Scope alive(m_destroyGuard);
            SetModal(false);
            if (!alive.Destroyed())
            {
                SetVisible(false);
            }
            return false;
        }
        break;
    case wl::WM_NCDESTROY:
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        SetModal(false);
        if (!alive.Destroyed())
        {
            DisconnectContent();
        }
        break;
    }
    case wl::WM_KEYDOWN:
    {
        const CWin32KeyEvent key(event);
        if (IButton* const button = m_defaultButtons.GetDefaultButton();
            button != nullptr && key.GetKey() == Keys::kEnter)
        {
            // The click may delete this object, so no member is used between it and the return.
            button->Click();
            return false;
        }
        if (m_closeOnEscape && key.GetKey() == Keys::kEscape)
        {
            // Set before the call, because the WM_DESTROY that reads it can arrive while
            // DestroySystemObject is still running.
            m_closedByUser = true;
            DestroySystemObject();
            return false;
        }
        break;
    }
    case wl::WM_SYSCOMMAND:
        m_closedByUser = wParam == wl::SC_CLOSE;
        break;
    case wl::WM_TIMER:
        m_timers.OnTimer(wParam);
        break;
    case CWin32ThreadInvokerBase::kInvokeMessage:
        // If a derived class supplies another invoker, the message is not taken here and goes on
        // to HandleMessage.
        if (&GetThreadInvoker() == &m_invoker &&
            m_invoker.HandleInvokeMessage(static_cast<std::uintptr_t>(wParam),
                                          static_cast<std::intptr_t>(event.GetLParam())))
        {
            event.SetResult(0);
            return false;
        }
        break;
    default:
        break;
    }
    return true;
}

void CWindowBase::HandleMessage(INativeEvent& event)
{
    if (event.GetMessage() == wl::WM_NCDESTROY)
    {
        // The last message of a window. The procedure is copied first because DetachWindow works
        // on the member, and the object is already detached when the previous procedure gets the
        // message.
        const wl::WNDPROC previous = m_previousProcedure;
        DetachWindow();
        event.SetResult(CallPreviousProcedure(previous, event));
        m_previousProcedure = nullptr;
        return;
    }
    // The default procedure may close the window, and a listener of that
    // delete the object.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    CallDefaultWindowProc(event);
    if (alive.Destroyed() || m_window == nullptr)
    {
        return;
    }
    if (event.GetMessage() == wl::WM_DPICHANGED && m_dpiDepth < kMaxWindowDpiDepth)
    {
        ++m_dpiDepth;
        OnDpiChanged(event);
        --m_dpiDepth;
    }
    else if (event.GetMessage() == wl::WM_GETDPISCALEDSIZE && IsThreadDpiAware())
    {
        OnGetDpiScaledSize(event);
    }
}

// The window keeps its logical size on the new monitor.
void CWindowBase::OnDpiChanged(INativeEvent& event)
{
    // Copied before SetWindowPos, which sends WM_SIZE back into this object while it runs, so that
    // the size to restore is the one from before the change.
    const Core::C2DSize remembered = m_size;
    const auto* const suggested = reinterpret_cast<const wl::RECT*>(event.GetLParam());
    if (!NeedsDpiChangeForwarding() && suggested != nullptr)
    {
        wl::SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         wl::SWP_NOZORDER | wl::SWP_NOACTIVATE);
    }
    const Core::C2DSize client = ClientSizeFromWindowSize(m_window, remembered);
    SetWindowClientSize(m_window, client);
    // The frame is added at 96 DPI, the base of logical units, so m_size holds the outer logical
    // size whatever the monitor.
    wl::RECT outer{0, 0, client.width, client.height};
    AdjustWindowRectForWindow(m_window, outer, 96);
    m_size = SizeOf(outer);
}

void CWindowBase::OnGetDpiScaledSize(INativeEvent& event)
{
    auto* const size = reinterpret_cast<wl::SIZE*>(event.GetLParam());
    if (size == nullptr)
    {
        return;
    }
    // wParam is the new DPI. At 144 the scale is 1.5, so a client area of 400 by 300 becomes 600
    // by 450. Only the client area is scaled; the frame is then added for the new DPI, as it need
    // not grow in proportion.
    const Core::C2DSize client = ClientSizeFromWindowSize(m_window, m_size);
    const double scale = static_cast<double>(event.GetWParam()) / 96.0;
    wl::RECT outer{0, 0, RoundScaled(client.width * scale), RoundScaled(client.height * scale)};
    AdjustWindowRectForWindow(m_window, outer, static_cast<int>(event.GetWParam()));
    size->cx = outer.right - outer.left;
    size->cy = outer.bottom - outer.top;
    // A nonzero result tells the system to use this size instead of its own linear scaling.
    event.SetResult(1);
}

void CWindowBase::CallDefaultWindowProc(INativeEvent& event)
{
    PassToPreviousProcedure(m_window, m_previousProcedure, event);
}

void CWindowBase::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    // The member changes at once, while the native window follows through a command on its own
    // thread. Without a window only the member is kept.
    m_enabled = enabled;
    if (m_window != nullptr)
    {
        m_invoker.InvokeAsync(new CBoolCommand(this, &CWindowBase::ApplyEnabled, enabled), true);
    }
    m_enableChangedEvent.Notify();
}

void CWindowBase::SetVisible(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    m_visible = visible;
    if (m_window != nullptr)
    {
        m_invoker.InvokeAsync(new CBoolCommand(this, &CWindowBase::ApplyVisible, visible), true);
    }
    m_visibilityChangedEvent.Notify();
}

void CWindowBase::ApplyEnabled(bool enabled)
{
    // The window may have gone between the queuing of the command and its run, so it is tested
    // again.
    if (m_window != nullptr)
    {
        EnableNativeWindow(m_window, enabled);
    }
}

void CWindowBase::ApplyVisible(bool visible)
{
    if (m_window != nullptr)
    {
        ShowNativeWindow(m_window, visible);
    }
}

// Replaces the content in a fixed order: stop listening to the old widget, cut its back link,
// store the new one, then take it from a former window. Listening must stop first, while the old
// widget is still reachable through m_contentWidget.
void CWindowBase::SetContentWidget(IWidget* widget, bool owned)
{
    if (m_contentWidget.Get() != nullptr && m_listeningToContent)
    {
        m_contentWidget->GetSizeChangedEvent().RemoveAllOf(&m_contentSizeCommand);
    }
    m_listeningToContent = false;
    UnlinkContent();
    m_contentWidget.Set(widget, owned);
    if (auto* const content = dynamic_cast<CWidgetBase*>(widget))
    {
        // A widget that was another window's content is this one's now.
        if (CWindowBase* const previous = content->GetContentOf(); previous != nullptr && previous != this)
        {
            previous->ForgetContent(*widget);
        }
        content->SetContentOf(this);
    }
    // Without a window there is nothing to be a parent yet, and the window's own widget cannot be
    // its own child.
    if (widget == nullptr || m_window == nullptr || widget->GetNativeHandle() == m_window)
    {
        return;
    }
    widget->SetParent(CWidgetAdapter::GetOrCreate(m_window));
    FitToContent();
    // Added after the fitting, so size changes made during it do not come back through the
    // command.
    widget->GetSizeChangedEvent().AddListener(&m_contentSizeCommand);
    m_listeningToContent = true;
}

void CWindowBase::SetOwner(wl::HWND owner)
{
    if (m_window != nullptr)
    {
        // For a top-level window GWLP_HWNDPARENT sets the owner, not a parent.
        wl::SetWindowLongPtr(m_window, wl::GWLP_HWNDPARENT, reinterpret_cast<wl::LONG_PTR>(owner));
    }
}

void CWindowBase::RunModal(bool disableOwner)
{
    const wl::HWND owner = GetOwnerWindowHandle();
    const bool disablesOwner = owner != nullptr && disableOwner;
    // Remembered so that an owner already disabled, for example by another modal window, is not
    // enabled when this loop ends.
    const bool ownerWasEnabled = disablesOwner && wl::IsWindowEnabled(owner) != 0;
    if (disablesOwner)
    {
        wl::EnableWindow(owner, 0);
    }
    m_modalLoop = true;
    // The window object may be deleted by a message the loop dispatches:
    // after the loop only the scope and locals are touched until it is known
    // to be alive.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    if (m_window != nullptr)
    {
        // The guard is tested first: once the object is gone, the other two conditions would read
        // deleted members.
        wl::RunModalLoop([this, &alive] { return !alive.Destroyed() && m_modalLoop && m_window != nullptr; });
    }
    if (!alive.Destroyed())
    {
        m_modalLoop = false;
    }
    if (disablesOwner)
    {
        wl::EnableWindow(owner, ownerWasEnabled ? 1 : 0);
        wl::SetFocus(owner);
    }
}

// Disables the owner or enables it again. The test for no change lets the destructor, WM_CLOSE and
// WM_NCDESTROY each ask for false, with only the first call reaching the owner.
void CWindowBase::SetModal(bool modal)
{
    if (modal == m_modal)
    {
        return;
    }
    m_modal = modal;
    if (const wl::HWND owner = GetOwnerWindowHandle())
    {
        EnableNativeWindow(owner, !modal);
    }
}
} // namespace Orvik::GUI
