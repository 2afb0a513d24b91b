#pragma once

#include "windowing/core/Messages.h"
#include "windowing/core/Types.h"

namespace wl
{
constexpr DWORD INFINITE = 0xFFFFFFFF;

// What became of a send.
enum class SendStatus
{
    // The window procedure ran; the result is its answer.
    Delivered,
    // The window or its thread was gone before the procedure could run.
    WindowGone,
    // The receiving thread is not serviced (or the sender may not send).
    NotServiced,
    // The time-out passed before the receiver started the message; it was
    // withdrawn.
    TimedOut
};

// Never blocks. A post to the calling thread is always queued; one from
// another thread goes through the receiver's ring (full: error 1816) and
// fails with error 21 while the receiver is not serviced.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// On the window's thread a direct call; from another thread the caller
// waits, dispatching the messages sent to its own thread meanwhile. 0 when
// the message was not delivered (see GetLastError).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// As SendMessage, with the delivery reported; the time-out (milliseconds on
// the layer clock, INFINITE for none) applies to a cross-thread send that the
// receiver has not started yet. Once its procedure runs, the sender waits for
// it to end however long that takes and gets Delivered: a started message
// cannot be withdrawn.
SendStatus SendMessageWithStatus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                                 LRESULT* result);

// Retrieval order: sent messages are dispatched first, then posted messages,
// input messages (their targets resolved now), WM_QUIT once those are empty,
// then due timers. GetMessage answers 0 for WM_QUIT.
BOOL GetMessage(MSG* message, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(MSG* message, HWND hwnd, UINT first, UINT last, UINT remove);
// For a key-down message with text, posts one WM_CHAR (WM_SYSCHAR for
// WM_SYSKEYDOWN) per code point at the head of the queue; Ctrl+letter gives
// the control character (Ctrl+A 0x01 ... Ctrl+Z 0x1A). Code points above
// 0xFFFF are whole, never surrogate halves.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
// Waits for new queue work, a due timer or a watched fd, dispatching sent
// messages meanwhile.
BOOL WaitMessage();
// Of the last message retrieved: the pointer (x low word, y high word) and
// the layer time.
DWORD GetMessagePos();
LONG GetMessageTime();
} // namespace wl
