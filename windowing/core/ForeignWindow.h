#pragma once

#include "windowing/core/Types.h"

#include <cstdint>

namespace wl
{
// The wrapper of another program's native window (the host's editor parent)
// for the calling thread: our windows may be its children or owned by it.
// It cannot be moved, sized or restyled by us; its moves arrive as WM_MOVE
// and WM_SIZE and its end as WM_DESTROY and WM_NCDESTROY (its children and
// owned windows going first) at the next pump. NULL when the back-end knows
// no such window.
HWND WrapForeignWindow(std::uint64_t nativeId);
} // namespace wl
