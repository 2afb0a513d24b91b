/*
 * Returns key, hot key and focus messages to the default window procedure, and works out whether a
 * key belongs to the control itself. For that it asks the control with WM_GETDLGCODE and reads the
 * bits of the answer. kWantAllKeys decides at once; otherwise kHasSetSel chooses between the rules
 * for edit controls and those for other controls.
 */
#include "gui/CNativeKeyboardTarget.h"

#include "gui/CWin32NativeEvent.h"
#include "gui/IHotKeyEvent.h"
#include "gui/IKeyEvent.h"
#include "gui/IWindowProc.h"

namespace Orvik::GUI
{
namespace
{
constexpr wl::UINT kGetDialogCode = 0x0087; // WM_GETDLGCODE
constexpr wl::LRESULT kWantArrows = 0x0001;
constexpr wl::LRESULT kWantTab = 0x0002;
constexpr wl::LRESULT kWantAllKeys = 0x0004;
constexpr wl::LRESULT kHasSetSel = 0x0008;
constexpr wl::LRESULT kDefPushButton = 0x0010;
constexpr wl::LRESULT kWantChars = 0x0080;
constexpr wl::LRESULT kAnyButton = 0x2070;

// Takes all keys but Enter, Escape and, without kWantTab, Tab: code 0x0089 refuses Tab and accepts
// an arrow.
bool EditControlWants(Keys::EVirtualKey key, wl::LRESULT code)
{
    switch (key)
    {
    case Keys::kEnter:
    case Keys::kEscape:
        return false;
    case Keys::kTab:
        return (code & kWantTab) != 0;
    default:
        return true;
    }
}

// Keys not listed are refused. Code 0x2020 shares bits with kAnyButton but none with
// kDefPushButton, so it takes Space and refuses Enter.
bool ControlWants(Keys::EVirtualKey key, wl::LRESULT code)
{
    switch (key)
    {
    case Keys::kNone:
        return (code & kWantChars) != 0;
    case Keys::kEnter:
        return (code & kDefPushButton) != 0;
    case Keys::kSpace:
        return (code & kAnyButton) != 0;
    case Keys::kTab:
        return (code & kWantTab) != 0;
    case Keys::kArrowUp:
    case Keys::kArrowDown:
    case Keys::kArrowLeft:
    case Keys::kArrowRight:
        return (code & kWantArrows) != 0;
    default:
        return false;
    }
}
} // namespace

void CNativeKeyboardTarget::PassOn(const IEvent& event)
{
    m_windowProc.CallDefaultWindowProc(event.GetNativeEvent());
}

void CNativeKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    PassOn(event);
}

void CNativeKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    PassOn(event);
}

void CNativeKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    PassOn(event);
}

void CNativeKeyboardTarget::OnSetFocus(const IEvent& event)
{
    PassOn(event);
}

void CNativeKeyboardTarget::OnKillFocus(const IEvent& event)
{
    PassOn(event);
}

bool CNativeKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    const INativeEvent& keyMessage = event.GetNativeEvent();
    // The wParam of the key message goes along as the key in question; the zero lParam says that
    // no message structure comes with it.
    CWin32NativeEvent query(keyMessage.GetWindowHandle(), kGetDialogCode, keyMessage.GetWParam(), 0);
    m_windowProc.CallDefaultWindowProc(query);
    const wl::LRESULT code = query.GetResult();
    if ((code & kWantAllKeys) != 0)
    {
        return true;
    }
    const Keys::EVirtualKey key = event.GetKey();
    return (code & kHasSetSel) != 0 ? EditControlWants(key, code) : ControlWants(key, code);
}
} // namespace Orvik::GUI
