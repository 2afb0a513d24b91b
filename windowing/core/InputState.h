#pragma once

#include "windowing/core/Backend.h"
#include "windowing/core/Types.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

// The input a GUI thread keeps: native events not yet turned into messages,
// messages whose target is resolved, key state, capture, focus, and the
// double-click, hover and wheel bookkeeping. Only the owning thread uses it.
namespace wl::detail
{
class ThreadContext;

using KeyStates = std::array<BYTE, 256>;

// An input message ready to be retrieved, with the key state it leaves when
// removed from the queue.
struct ReadyInput
{
    MSG message;
    KeyStates keys{};
    // Key-down messages: the text the key gives, UTF-8.
    std::string text;
};

struct ThreadInput
{
    std::deque<InputEvent> events;
    std::deque<ReadyInput> ready;
    // As of the last event turned into messages.
    KeyStates device{};
    // As of the last input message removed from the queue.
    KeyStates logical{};
    // The last key-down message removed, and its text, for TranslateMessage.
    MSG lastKeyDown;
    std::string lastKeyText;

    HWND capture = nullptr;
    HWND focus = nullptr;
    POINT pointer;
    // The window under the pointer at the last mouse event, and the window
    // the system delivered that event to (null when unknown).
    HWND underPointer = nullptr;
    HWND pointerReceiver = nullptr;
    // The target of the last input message removed from the queue: where
    // the user is working when none of our windows is active.
    HWND lastInputWindow = nullptr;

    // The last press that may start a double click.
    HWND clickWindow = nullptr;
    UINT clickButton = 0;
    POINT clickPoint;
    std::uint64_t clickTime = 0;

    // TrackMouseEvent.
    HWND hoverWindow = nullptr;
    std::uint64_t hoverDelay = 0;
    POINT restPoint;
    std::uint64_t restSince = 0;
    HWND leaveWindow = nullptr;

    // Per owner: the owned window activated last.
    std::unordered_map<HWND, HWND> lastActivePopups;

    // The pointer shape set with SetCursor.
    HCURSOR cursor = nullptr;

    // The part of a notch not yet delivered to the wheel target.
    HWND wheelTarget = nullptr;
    int wheelRemainder = 0;
    std::uint64_t wheelTime = 0;
};

// The calling thread's input.
ThreadInput& CurrentInput();
// Forgets everything (the last ReleaseLayer).
void ResetThreadInput();

// The queue's input stage (InputQueue.cpp): takes the back-end's events,
// resolves their targets and answers the first ready message that passes the
// filters.
bool NextInputMessage(ThreadContext& thread, MSG& message, HWND filter, UINT first, UINT last, UINT remove);
bool HasPendingInput();
// The time at which a hover message falls due, or UINT64_MAX.
std::uint64_t NextInputDue();

// Resolution of one native event into ready messages.
void ResolveMouseEvent(ThreadInput& input, const InputEvent& event);
void ResolveWheelEvent(ThreadInput& input, const InputEvent& event);
void ResolveKeyEvent(ThreadInput& input, const InputEvent& event);
// Queues WM_MOUSEHOVER when the pointer has rested long enough.
void CheckHover(ThreadInput& input);
// After a pointer move: queues WM_MOUSELEAVE when the pointer is no longer
// over the tracked window, and restarts the hover rest when the pointer left
// the place where it rested.
void CheckLeave(ThreadInput& input);

// Appends a ready message for the window with the current key state.
void QueueInput(ThreadInput& input, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                std::string text = std::string());
// Sets the modifier keys of the key state to the kModifier* flags.
void NoteModifiers(KeyStates& keys, UINT modifiers);
// The MK_* flags of the buttons and modifier keys in the key state.
WPARAM MouseKeyFlags(const KeyStates& keys);
// Whether the window and all its ancestors are enabled (and it is alive).
bool AcceptsInput(HWND hwnd);
} // namespace wl::detail
