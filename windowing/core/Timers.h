#pragma once

#include "windowing/core/Types.h"

namespace wl
{
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Intervals below 10 ms become 10; the same id restarts the timer. WM_TIMER
// comes only when the queue has nothing else; overdue expirations coalesce.
// Timer procedures are not supported: pass null.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC procedure);
// Removes the timer and any WM_TIMER it had pending.
BOOL KillTimer(HWND hwnd, UINT_PTR id);
} // namespace wl
