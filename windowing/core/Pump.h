#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// Dispatches queued work until the queue is empty or the budget (real
// milliseconds; INFINITE for none) is spent. A WM_QUIT found ends the drain
// and stays queued for the outer loop. Either way every window of the thread
// with an update region then gets its WM_PAINT of this drain, and the drawn
// roots are presented.
void PumpPending(DWORD budgetMs);
} // namespace wl
