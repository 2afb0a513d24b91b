#pragma once

#include "windowing/core/Types.h"

namespace wl::detail
{
// The record behind a brush handle.
struct BrushObject
{
    COLORREF color = 0;
    // NULL_BRUSH: draws nothing.
    bool hollow = false;
};
} // namespace wl::detail
