/*
 * Turns raw pointer events into mouse messages and keeps the calling thread's mouse capture.
 * ResolveMouseEvent updates the key and pointer state, finds the target by capture or hit test,
 * sends WM_SETCURSOR, activates on a press and finally queues the message in client coordinates.
 * Procedures run in the middle of these steps, so records are held by shared pointers and state is
 * checked again afterwards. The capture and focus fields are changed before the loser is told, so
 * that a nested call sees the new state.
 */
#include "windowing/core/MouseInput.h"

#include "windowing/core/Focus.h"
#include "windowing/core/FrameControls.h"
#include "windowing/core/HitTest.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/VirtualKeys.h"

#include <cstdlib>

namespace wl
{
namespace
{
using detail::Layer;
using detail::ThreadInput;
using detail::WindowRecord;

// In milliseconds of the layer clock; a gap of exactly 500 still counts.
constexpr std::uint64_t kDoubleClickTime = 500;

struct ButtonMessages
{
    UINT key;
    UINT down;
    UINT up;
    UINT doubleClick;
};

// Indexed by the event's button number, 0 to 4. The two X buttons share their messages and differ
// only in the key.
constexpr ButtonMessages kButtons[] = {{VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                       {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                       {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
                                       {VK_XBUTTON1, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK},
                                       {VK_XBUTTON2, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK}};

// Changes only the top bit, which means "down", and keeps the rest: 0x01 becomes 0x81 on a press
// and 0x01 again on release.
void SetKey(detail::KeyStates& keys, UINT key, bool down)
{
    keys[key] = static_cast<BYTE>(down ? keys[key] | 0x80 : keys[key] & ~0x80);
}

// A window of the calling thread that still takes messages; one being
// destroyed only when asked for.
std::shared_ptr<WindowRecord> LiveRecord(HWND hwnd, bool destroying = false)
{
    std::lock_guard lock(Layer().lock);
    WindowRecord* const window = detail::FindLocked(hwnd);
    if (window == nullptr || (window->destroying && !destroying) ||
        window->thread != &detail::CurrentThread())
    {
        return nullptr;
    }
    return detail::KeepAlive(window);
}

bool UsesDoubleClicks(const WindowRecord& window)
{
    std::lock_guard lock(Layer().lock);
    return (window.windowClass->style & CS_DBLCLKS) != 0;
}

// A press of the same button on the same window of a CS_DBLCLKS class,
// close in time and place to the last single press, is a double click; the
// press after a double click starts over.
UINT PressMessage(ThreadInput& input, const WindowRecord& target, int button, POINT point)
{
    const ButtonMessages& messages = kButtons[button];
    const std::uint64_t now = detail::Now();
    const int slopX = GetSystemMetrics(SM_CXDOUBLECLK);
    const int slopY = GetSystemMetrics(SM_CYDOUBLECLK);
    // Compares keys rather than messages, so pressing one X button and then the other is no double
    // click.
    const bool doubleClick = UsesDoubleClicks(target) && input.clickWindow == target.handle &&
                             input.clickButton == messages.key && now - input.clickTime <= kDoubleClickTime &&
                             std::abs(point.x - input.clickPoint.x) <= slopX &&
                             std::abs(point.y - input.clickPoint.y) <= slopY;
    if (doubleClick)
    {
        // Forgetting the window makes the next press single: presses at 0, 200, 400 and 600 ms
        // give down, double, down, double.
        input.clickWindow = nullptr;
        return messages.doubleClick;
    }
    input.clickWindow = target.handle;
    input.clickButton = messages.key;
    input.clickPoint = point;
    input.clickTime = now;
    return messages.down;
}

void SendCaptureChanged(HWND loser, HWND captor)
{
    // A window being destroyed is accepted here, as it must still hear that it lost the capture.
    if (const auto window = LiveRecord(loser, true))
    {
        detail::CallProcedure(window, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(captor),
                              MessageKind::Sent);
    }
}

// A window counts as inside itself; a null or dead handle is inside nothing.
bool IsInside(const WindowRecord* window, HWND hwnd)
{
    std::lock_guard lock(Layer().lock);
    for (const WindowRecord* current = detail::FindLocked(hwnd); current != nullptr;
         current = current->parent)
    {
        if (current == window)
        {
            return true;
        }
    }
    return false;
}
} // namespace

HWND SetCapture(HWND hwnd)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return nullptr;
    }
    ThreadInput& input = detail::CurrentInput();
    const HWND previous = GetCapture();
    input.capture = hwnd;
    // Capturing again with the same window sends no notice.
    if (previous != nullptr && previous != hwnd)
    {
        SendCaptureChanged(previous, hwnd);
    }
    return previous;
}

BOOL ReleaseCapture()
{
    ThreadInput& input = detail::CurrentInput();
    const HWND previous = GetCapture();
    // Cleared before the notice, so a procedure that answers it with ReleaseCapture finds no
    // capture and the calls do not recurse.
    input.capture = nullptr;
    if (previous != nullptr)
    {
        SendCaptureChanged(previous, nullptr);
    }
    return 1;
}

// Answers null for a window that is being destroyed, although the field may still name it.
HWND GetCapture()
{
    const HWND capture = detail::CurrentInput().capture;
    return LiveRecord(capture) != nullptr ? capture : nullptr;
}
} // namespace wl

namespace wl::detail
{
void ResolveMouseEvent(ThreadInput& input, const InputEvent& event)
{
    const bool press = event.type == InputEvent::Type::Button && event.down;
    // A number outside 0 to 4 falls back to 0, which keeps the index within kButtons.
    const int button = event.button >= 0 && event.button < 5 ? event.button : 0;
    // Pointer and key state are recorded before any early return, so they stay right even when the
    // event reaches no window.
    input.pointer = event.position;
    NoteModifiers(input.device, event.modifiers);
    if (event.type == InputEvent::Type::Button)
    {
        SetKey(input.device, kButtons[button].key, event.down);
    }
    const PointHit hit = HitTestPoint(event.position, event.window);
    input.underPointer = hit.window;
    input.pointerReceiver = event.window;
    CheckLeave(input);
    const HWND captor = GetCapture();
    // Capture overrides the block: a captor gets its events even while the window under the
    // pointer is blocked by a popup.
    if (captor == nullptr && hit.blockedBy != nullptr)
    {
        if (press)
        {
            RaiseEnabledPopup(hit.blockedBy);
        }
        return;
    }
    const auto target = LiveRecord(captor != nullptr ? captor : hit.window);
    if (target == nullptr || !AcceptsInput(target->handle))
    {
        return;
    }
    UINT message = WM_MOUSEMOVE;
    if (event.type == InputEvent::Type::Button)
    {
        // Call PressMessage just once for a press, because it updates the click memory that the
        // next press is judged by.
        message = event.down ? PressMessage(input, *target, button, event.position) : kButtons[button].up;
    }
    // The hit code describes the window under the pointer; a captor elsewhere gets HTCLIENT
    // instead.
    const LRESULT code = target->handle == hit.window ? hit.hit : HTCLIENT;
    CallProcedure(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                  MAKELPARAM(static_cast<int>(code), static_cast<int>(message)), MessageKind::Sent);
    if (press)
    {
        ActivateOnClick(target->handle);
    }
    POINT origin;
    {
        // The cursor message and the activation may have run code that destroyed or moved the
        // target, so it is checked again and the origin is read only now.
        std::lock_guard lock(Layer().lock);
        if (target->destroying)
        {
            return;
        }
        origin = ClientOriginOnScreen(*target);
    }
    if (captor == nullptr && (code == HTVSCROLL || code == HTHSCROLL) &&
        (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK))
    {
        // The bar's own business, not the client's.
        message = WM_LAYER_SCROLLBARPRESS;
    }
    WPARAM flags = MouseKeyFlags(input.device);
    // The high word of wParam tells the two X buttons apart, for releases as well as presses.
    if (button >= 3 && event.type == InputEvent::Type::Button)
    {
        flags |= MAKEWPARAM(0, button == 3 ? XBUTTON1 : XBUTTON2);
    }
    // An event at (130, 90) with the client origin at (100, 50) is queued as (30, 40). Under
    // capture the result may be negative.
    QueueInput(input, target->handle, message, flags,
               MAKELPARAM(event.position.x - origin.x, event.position.y - origin.y));
}

// Sets all three keys from the event's mask, so a modifier change that came without a key event is
// caught up here.
void NoteModifiers(KeyStates& keys, UINT modifiers)
{
    SetKey(keys, VK_SHIFT, (modifiers & kModifierShift) != 0);
    SetKey(keys, VK_CONTROL, (modifiers & kModifierControl) != 0);
    SetKey(keys, VK_MENU, (modifiers & kModifierAlt) != 0);
}

// Takes capture and focus away from the window and its descendants on the calling thread.
void ReleaseInputOf(WindowRecord* window)
{
    ThreadInput& input = CurrentInput();
    // Reads the field itself, since GetCapture would hide a window already marked as being
    // destroyed.
    if (input.capture != nullptr && IsInside(window, input.capture))
    {
        const HWND capture = input.capture;
        input.capture = nullptr;
        SendCaptureChanged(capture, nullptr);
    }
    if (input.focus != nullptr && IsInside(window, input.focus))
    {
        const HWND focus = input.focus;
        input.focus = nullptr;
        if (const auto lost = LiveRecord(focus, true))
        {
            CallProcedure(lost, WM_KILLFOCUS, 0, 0, MessageKind::Sent);
        }
    }
}
} // namespace wl::detail
