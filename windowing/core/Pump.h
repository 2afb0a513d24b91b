#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// Dispatches queued work until the queue is empty or the budget (real
// milliseconds; INFINITE for none) is spent. A WM_QUIT found ends the drain
// and stays queued for the outer loop.
void PumpPending(DWORD budgetMs);
} // namespace wl
