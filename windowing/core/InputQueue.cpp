/*
 * Turns the back-end's native events into messages and hands them to the thread's message
 * retrieval. Events wait in input.events, are resolved one at a time into input.ready through
 * QueueInput, and leave through NextInputMessage. Two key states follow this path: device advances
 * as events are resolved, logical only as messages are removed.
 */
#include "windowing/core/InputState.h"

#include "windowing/core/Backend.h"
#include "windowing/core/Handles.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/VirtualKeys.h"

#include <limits>
#include <vector>

namespace wl::detail
{
namespace
{
// Both bounds zero mean no filter; otherwise both ends are included.
bool InRange(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool IsOwnLiveWindow(ThreadContext& thread, HWND hwnd)
{
    return Layer().table.Find(IdFromHandle(hwnd)) == &thread;
}

void TakeBackendEvents(ThreadInput& input)
{
    // Without a back-end nothing is added, but input already queued can still be retrieved.
    Backend* const backend = Layer().backend.load();
    if (backend == nullptr)
    {
        return;
    }
    std::vector<InputEvent> events;
    backend->PollInputEvents(events);
    input.events.insert(input.events.end(), events.begin(), events.end());
}

// Turns the oldest native event into messages; consecutive moves coalesce
// into the last one.
void ResolveNext(ThreadInput& input)
{
    InputEvent event = input.events.front();
    input.events.pop_front();
    // Moves to 10, 20 and 30 followed by a press become one move to 30, then the press. Anything
    // but a move ends the run, so the order of moves and presses is kept.
    while (event.type == InputEvent::Type::Motion && !input.events.empty() &&
           input.events.front().type == InputEvent::Type::Motion)
    {
        event = input.events.front();
        input.events.pop_front();
    }
    switch (event.type)
    {
    case InputEvent::Type::Motion:
    case InputEvent::Type::Button:
        ResolveMouseEvent(input, event);
        break;
    case InputEvent::Type::Wheel:
        ResolveWheelEvent(input, event);
        break;
    case InputEvent::Type::Key:
        ResolveKeyEvent(input, event);
        break;
    }
}

// Runs only for a message taken out, not for one merely peeked at. The snapshot made when it was
// queued becomes the logical state, so GetKeyState fits the message being handled even if later
// events have already changed device.
void Removed(ThreadInput& input, const ReadyInput& ready)
{
    input.logical = ready.keys;
    input.lastInputWindow = ready.message.hwnd;
    if (ready.message.message == WM_KEYDOWN || ready.message.message == WM_SYSKEYDOWN)
    {
        input.lastKeyDown = ready.message;
        input.lastKeyText = ready.text;
    }
}
} // namespace

ThreadInput& CurrentInput()
{
    ThreadContext& thread = CurrentThread();
    if (thread.input == nullptr)
    {
        thread.input = std::make_unique<ThreadInput>();
    }
    return *thread.input;
}

void ResetThreadInput()
{
    // Assigns into the existing object, so references to the thread's input stay valid.
    CurrentInput() = ThreadInput{};
}

bool NextInputMessage(ThreadContext& thread, MSG& message, HWND filter, UINT first, UINT last, UINT remove)
{
    ThreadInput& input = CurrentInput();
    TakeBackendEvents(input);
    CheckHover(input);
    for (;;)
    {
        for (auto it = input.ready.begin(); it != input.ready.end();)
        {
            // Messages for windows that are gone are discarded here, whether or not they would
            // pass the filter.
            if (!IsOwnLiveWindow(thread, it->message.hwnd))
            {
                it = input.ready.erase(it);
                continue;
            }
            if (PassesWindowFilter(it->message.hwnd, filter) && InRange(it->message.message, first, last))
            {
                message = it->message;
                if ((remove & PM_REMOVE) != 0)
                {
                    Removed(input, *it);
                    input.ready.erase(it);
                }
                return true;
            }
            // A message that fails the filter keeps its place for a later call.
            ++it;
        }
        // Events are resolved only when no ready message fits. An event may yield no message, for
        // example a key without a target, hence the loop; each round takes at least one event off
        // the queue.
        if (input.events.empty())
        {
            return false;
        }
        ResolveNext(input);
    }
}

bool HasPendingInput()
{
    ThreadInput& input = CurrentInput();
    TakeBackendEvents(input);
    // Events not yet resolved count too, so true does not promise that NextInputMessage will find
    // a message.
    return !input.events.empty() || !input.ready.empty() || NextInputDue() <= Now();
}

std::uint64_t NextInputDue()
{
    const ThreadInput& input = CurrentInput();
    if (input.hoverWindow == nullptr)
    {
        // The largest value stands for no deadline and keeps the comparison with Now() in
        // HasPendingInput false.
        return std::numeric_limits<std::uint64_t>::max();
    }
    return input.restSince + input.hoverDelay;
}

void QueueInput(ThreadInput& input, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::string text)
{
    ReadyInput ready;
    ready.message = MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(Now()), input.pointer};
    // Copies device as it is now, so a resolver has to update device before it queues, as
    // ResolveKeyEvent does.
    ready.keys = input.device;
    ready.text = std::move(text);
    input.ready.push_back(std::move(ready));
}

WPARAM MouseKeyFlags(const KeyStates& keys)
{
    constexpr std::pair<UINT, WPARAM> flags[] = {{VK_LBUTTON, MK_LBUTTON},  {VK_RBUTTON, MK_RBUTTON},
                                                 {VK_SHIFT, MK_SHIFT},      {VK_CONTROL, MK_CONTROL},
                                                 {VK_MBUTTON, MK_MBUTTON},  {VK_XBUTTON1, MK_XBUTTON1},
                                                 {VK_XBUTTON2, MK_XBUTTON2}};
    WPARAM result = 0;
    for (const auto& [key, flag] : flags)
    {
        // 0x80 is the down bit; the toggle bit does not count. The left button with Shift gives
        // 0x0001 | 0x0004 = 0x0005.
        if ((keys[key] & 0x80) != 0)
        {
            result |= flag;
        }
    }
    return result;
}

bool AcceptsInput(HWND hwnd)
{
    std::lock_guard lock(Layer().lock);
    const WindowRecord* window = FindLocked(hwnd);
    if (window == nullptr || window->destroying)
    {
        return false;
    }
    // A disabled ancestor blocks an enabled child. The lock is held throughout because the walk
    // follows parent pointers.
    for (; window != nullptr; window = window->parent)
    {
        if ((window->style & WS_DISABLED) != 0)
        {
            return false;
        }
    }
    return true;
}
} // namespace wl::detail
