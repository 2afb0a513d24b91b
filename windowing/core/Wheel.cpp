#include "windowing/core/Focus.h"
#include "windowing/core/HitTest.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/MouseInput.h"

#include <algorithm>

namespace wl::detail
{
namespace
{
// A pause this long, or another target, drops the part of a notch kept.
constexpr std::uint64_t kWheelResetTime = 500;
// The most notches one message carries (the delta is a signed 16-bit word).
constexpr int kMostNotches = 0x7FFF / WHEEL_DELTA;
} // namespace

// The wheel goes to the captor, else the window under the pointer, else the
// focus window, in whole notches only: smaller deltas add up per target.
void ResolveWheelEvent(ThreadInput& input, const InputEvent& event)
{
    input.pointer = event.position;
    NoteModifiers(input.device, event.modifiers);
    const PointHit hit = HitTestPoint(event.position, event.window);
    input.underPointer = hit.window;
    input.pointerReceiver = event.window;
    CheckLeave(input);
    HWND target = GetCapture();
    if (target == nullptr && hit.blockedBy != nullptr)
    {
        return;
    }
    if (target == nullptr)
    {
        target = hit.window != nullptr ? hit.window : GetFocus();
    }
    if (target == nullptr || !AcceptsInput(target))
    {
        return;
    }
    const std::uint64_t now = Now();
    if (target != input.wheelTarget || now - input.wheelTime >= kWheelResetTime)
    {
        input.wheelRemainder = 0;
    }
    input.wheelTarget = target;
    input.wheelTime = now;
    const long long total = static_cast<long long>(input.wheelRemainder) + event.wheelDelta;
    const int notches =
        static_cast<int>(std::clamp<long long>(total / WHEEL_DELTA, -kMostNotches, kMostNotches));
    input.wheelRemainder = static_cast<int>(total % WHEEL_DELTA);
    if (notches == 0)
    {
        return;
    }
    QueueInput(input, target, WM_MOUSEWHEEL,
               MAKEWPARAM(static_cast<int>(MouseKeyFlags(input.device)), notches * WHEEL_DELTA),
               MAKELPARAM(event.position.x, event.position.y));
}
} // namespace wl::detail
