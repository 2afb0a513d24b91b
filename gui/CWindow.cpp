/*
 * Routes a top-level window's messages to two replaceable targets, one for widget events and one
 * for the keyboard. HandleMessage picks the target by message and leaves the rest to CWindowBase.
 * Keys take a longer path: Tab moves the focus, a key the keyboard target wants goes to it, and
 * others are posted to the owner window or, without one, get the default handling.
 */
#include "gui/CWindow.h"

#include "gui/CWin32EnableEvent.h"
#include "gui/CWin32EventBase.h"
#include "gui/CWin32HotKeyEvent.h"
#include "gui/CWin32KeyEvent.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/CWin32OpenEvent.h"
#include "gui/CWin32PositionEvent.h"
#include "gui/CWin32SizeEvent.h"
#include "gui/ILightWidget.h"
#include "gui/IWidget.h"
#include "gui/IWidgetEventsTarget.h"
#include "gui/WindowStyles.h"
#include "windowing/core/Focus.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/KeyboardInput.h"
#include "windowing/core/Keymap.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"

namespace Orvik::GUI
{
namespace
{
constexpr wl::UINT kWindowGetDlgCode = 0x0087;
constexpr wl::UINT kWindowHotKey = 0x0312;
constexpr wl::LRESULT kWindowWantAllKeys = 4;

bool IsShiftDown()
{
    // The high bit of GetKeyState means the key is down, as of the message being processed and not
    // of this instant.
    return (wl::GetKeyState(static_cast<int>(wl::VK_LSHIFT)) & 0x8000) != 0 ||
           (wl::GetKeyState(static_cast<int>(wl::VK_RSHIFT)) & 0x8000) != 0;
}

bool TakesTab(wl::HWND window)
{
    return wl::IsWindowEnabled(window) != 0 && HasTabStopStyle(window);
}
} // namespace

CWindow::CWindow() : m_eventsHandler(*this), m_keyboardTarget(*this) {}

bool CWindow::CreateInLightWidget(ILightWidget* parent)
{
    IWidget* const host = parent != nullptr ? parent->GetParent() : nullptr;
    return host != nullptr && CreateInWidget(host);
}

bool CWindow::CreateInWindow(IWindow* parent)
{
    return CreateNativeWindow(parent != nullptr ? parent->GetNativeHandle() : nullptr);
}

bool CWindow::CreateInWidget(IWidget* parent)
{
    return CreateNativeWindow(parent != nullptr ? parent->GetOwnerWindowHandle() : nullptr);
}

// Cases that return do not reach CWindowBase::HandleMessage; those that break do.
void CWindow::HandleMessage(INativeEvent& event)
{
    IWidgetEventsTarget& target = GetEventsTarget();
    switch (event.GetMessage())
    {
    case wl::WM_CREATE:
        if (!target.OnCreate(CWin32OpenEvent(event)))
        {
            // A result of -1 from WM_CREATE makes the system destroy the window and the creation
            // call return null.
            event.SetResult(-1);
            return;
        }
        event.SetResult(0);
        // The default look of a button chosen before the buttons existed.
        m_defaultButtons.SetDefaultButton(m_defaultButtons.GetDefaultButton());
        return;
    case wl::WM_DESTROY:
        target.OnDestroy(CWin32EventBase(event));
        return;
    case wl::WM_MOVE:
        GetPosition();
        target.OnMove(CWin32PositionEvent(event));
        return;
    case wl::WM_SIZE:
        GetSize();
        target.OnSize(CWin32SizeEvent(event));
        return;
    case wl::WM_SETFOCUS:
        GetKeyboardTarget().OnSetFocus(CWin32EventBase(event));
        return;
    case wl::WM_KILLFOCUS:
        GetKeyboardTarget().OnKillFocus(CWin32EventBase(event));
        return;
    case wl::WM_ENABLE:
        target.OnEnable(CWin32EnableEvent(event));
        return;
    case kWindowHotKey:
        GetKeyboardTarget().OnHotKey(CWin32HotKeyEvent(event));
        return;
    case wl::WM_KEYDOWN:
    case wl::WM_CHAR:
        OnKey(event);
        return;
    case wl::WM_KEYUP:
        OnKeyUp(event);
        return;
    case kWindowGetDlgCode:
        // Comparing addresses shows whether a derived class supplies a keyboard target of its own.
        // Only then does the window claim all keys; otherwise the default procedure answers.
        if (&GetKeyboardTarget() != &m_keyboardTarget)
        {
            event.SetResult(kWindowWantAllKeys);
            return;
        }
        break;
    // Listed apart from the default case so that it reaches the base class, which detaches the
    // window, even when m_window is already null.
    case wl::WM_NCDESTROY:
        break;
    default:
        if (m_window == nullptr)
        {
            return;
        }
        break;
    }
    CWindowBase::HandleMessage(event);
}

void CWindow::OnKey(INativeEvent& event)
{
    IKeyboardTarget& keyboard = GetKeyboardTarget();
    const CWin32KeyEvent key(event);
    if (key.GetKey() == Keys::kTab)
    {
        MoveFocusWithTab();
        return;
    }
    if (keyboard.WantsKey(key))
    {
        keyboard.OnKeyDown(key);
        return;
    }
    const wl::HWND owner = GetOwnerWindowHandle();
    // A character nobody wants stops here with the default handling; only a key-down goes on to
    // the owner.
    if (owner == nullptr || event.GetMessage() == wl::WM_CHAR)
    {
        CWindowBase::HandleMessage(event);
        return;
    }
    wl::BYTE state[256] = {};
    wl::GetKeyboardState(state);
    wchar_t characters[4] = {};
    // Bits 16 to 23 of lParam hold the scan code: 0x001E0001 gives 0x1E.
    const auto scanCode = static_cast<wl::UINT>((event.GetLParam() >> 16) & 0xFF);
    if (wl::ToUnicode(static_cast<wl::UINT>(event.GetWParam()), scanCode, state, characters, 4, 0) >= 1)
    {
        // The key-down itself was not wanted, but its character may be. This event is never
        // dispatched; it only lets WantsKey judge the character the key produces.
        CWin32NativeEvent character(m_window, wl::WM_CHAR, static_cast<wl::WPARAM>(characters[0]),
                                    event.GetLParam());
        if (keyboard.WantsKey(CWin32KeyEvent(character)))
        {
            // Nothing is delivered now: the target gets the character with the WM_CHAR that
            // TranslateMessage posts.
            return;
        }
    }
    // Posted rather than sent, so the owner handles the key after this method has returned.
    wl::PostMessage(owner, event.GetMessage(), event.GetWParam(), event.GetLParam());
}

void CWindow::OnKeyUp(INativeEvent& event)
{
    IKeyboardTarget& keyboard = GetKeyboardTarget();
    const CWin32KeyEvent key(event);
    if (keyboard.WantsKey(key))
    {
        keyboard.OnKeyUp(key);
        return;
    }
    if (const wl::HWND owner = GetOwnerWindowHandle())
    {
        wl::PostMessage(owner, event.GetMessage(), event.GetWParam(), event.GetLParam());
        return;
    }
    CWindowBase::HandleMessage(event);
}

// Tab walks up the z-order of the focused window's siblings, Shift+Tab down,
// wrapping at the end, to the first enabled tab stop.
void CWindow::MoveFocusWithTab()
{
    const bool shift = IsShiftDown();
    const wl::UINT step = shift ? wl::GW_HWNDNEXT : wl::GW_HWNDPREV;
    const wl::UINT wrap = shift ? wl::GW_HWNDFIRST : wl::GW_HWNDLAST;
    const wl::HWND focus = wl::GetFocus();
    wl::HWND start = nullptr;
    if (focus == m_window)
    {
        // With the focus on the window itself the search starts at its topmost child, which may
        // take the focus too.
        start = wl::GetWindow(m_window, wl::GW_CHILD);
    }
    else if (focus != nullptr)
    {
        // The search starts beside the focused window, which is thus tried last. With siblings A,
        // B, C from the top and the focus on B, Tab tries A, then C, then B.
        start = wl::GetWindow(focus, step);
        if (start == nullptr)
        {
            start = wl::GetWindow(focus, wrap);
        }
    }
    wl::HWND candidate = start;
    while (candidate != nullptr)
    {
        if (TakesTab(candidate))
        {
            wl::SetFocus(candidate);
            return;
        }
        wl::HWND next = wl::GetWindow(candidate, step);
        if (next == nullptr)
        {
            next = wl::GetWindow(candidate, wrap);
        }
        // Back at the start every sibling has been tried. Without this test the search would never
        // end when none of them takes Tab.
        candidate = next == start ? nullptr : next;
    }
}
} // namespace Orvik::GUI
