#pragma once

#include <cstddef>
#include <cstdint>

namespace OrvikExt::VSTPlugin
{
// The editor's rectangle as effEditGetRect hands it to the host.
struct ERect
{
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

static_assert(sizeof(ERect) == 8);
static_assert(offsetof(ERect, top) == 0);
static_assert(offsetof(ERect, left) == 2);
static_assert(offsetof(ERect, bottom) == 4);
static_assert(offsetof(ERect, right) == 6);
} // namespace OrvikExt::VSTPlugin
