#pragma once

#include <bit>
#include <cstdint>

namespace Orvik::Audio::DSP::Filters
{
// A double whose biased exponent is 0 or 1 (zero, subnormal or just above)
// becomes exactly 0, so that decaying feedback paths and envelopes end on 0
// instead of running into subnormal arithmetic.
inline double FlushTinyDouble(double x)
{
    return (std::bit_cast<std::uint64_t>(x) & 0x7FE0000000000000ull) == 0 ? 0.0 : x;
}
} // namespace Orvik::Audio::DSP::Filters
