#pragma once

#include <bit>
#include <cstdint>

namespace Orvik::Audio::DSP::Filters
{
// A double state value whose exponent field is 0 or 1 (below about 2^-1021:
// zeros, subnormals and the smallest normals) becomes exactly +0, so that
// glides and recursions never settle into slow subnormal arithmetic.
inline double FlushDenormalState(double x)
{
    return ((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7FFu) <= 1 ? 0.0 : x;
}
} // namespace Orvik::Audio::DSP::Filters
