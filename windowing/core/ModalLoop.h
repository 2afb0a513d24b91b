#pragma once

#include "windowing/core/Types.h"

#include <functional>

namespace wl
{
// Peeks, translates and dispatches while the predicate holds, waiting with
// WaitMessage in between. Retrieving WM_QUIT ends the loop (answer FALSE)
// and posts it again for the outer loop.
BOOL RunModalLoop(const std::function<bool()>& predicate);
} // namespace wl
