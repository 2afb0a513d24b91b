#pragma once

#include <bit>
#include <cstdint>

namespace Orvik::Audio::DSP
{
// A float whose exponent bits are all zero (a subnormal, +0 or -0) becomes
// exactly +0, so that ramps and fades never leave slow subnormal arithmetic
// behind them in the following filters.
inline float FlushDenormal(float x)
{
    return (std::bit_cast<std::uint32_t>(x) & 0x7F800000u) == 0 ? 0.0f : x;
}
} // namespace Orvik::Audio::DSP
