/*
 * Produces pseudo-random 32-bit words in blocks: seeding fills the state array, Regenerate
 * rewrites it in place, and NextUInt32 tempers one word per draw. m_index links these steps:
 * seeding marks the block as spent, so the next draw regenerates before reading. Each range
 * function consumes one draw.
 */
#include "foundation/core/CMersenneTwister.h"

#include <ctime>

namespace Orvik::Core
{
namespace
{
constexpr int kShift = 397;
constexpr std::uint32_t kMatrix = 0x9908B0DFu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr std::uint32_t kReferenceSeed = 5489u;
constexpr std::int64_t kTimeModulus = 4294967295; // 2^32 - 1, not 2^32
} // namespace

CMersenneTwister::CMersenneTwister()
{
    SeedFromTime();
}

CMersenneTwister::CMersenneTwister(Unseeded) {}

void CMersenneTwister::SeedFromTime()
{
    SeedFromTime(static_cast<std::int64_t>(std::time(nullptr)));
}

void CMersenneTwister::SeedFromTime(std::int64_t seconds)
{
    Initialise(static_cast<std::uint32_t>(seconds % kTimeModulus));
}

void CMersenneTwister::Initialise(std::uint32_t seed)
{
    m_state[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
    {
        const std::uint32_t previous = m_state[i - 1];
        m_state[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
    }
    m_index = kStateSize;
}

void CMersenneTwister::Regenerate()
{
    for (int i = 0; i < kStateSize; ++i)
    {
        const std::uint32_t y = (m_state[i] & kUpperMask) | (m_state[(i + 1) % kStateSize] & kLowerMask);
        // The order matters: from i = 227 on, (i + 397) % 624 wraps to words already rewritten in
        // this pass.
        m_state[i] = m_state[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrix : 0u);
    }
    m_index = 0;
}

std::uint32_t CMersenneTwister::NextUInt32()
{
    if (m_index >= kStateSize)
    {
        // 625 also passes the test above; the state must be filled here before Regenerate reads
        // it.
        if (m_index == kUnseeded)
        {
            Initialise(kReferenceSeed);
        }
        Regenerate();
    }
    std::uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

float CMersenneTwister::RandomFloat(float a, float b)
{
    constexpr float kScale = 1.0f / 4294967296.0f;
    // Draws from 4294967168 up round to 2^32 as float, so the factor can reach 1 and give b.
    return static_cast<float>(NextUInt32()) * kScale * (b - a) + a;
}

double CMersenneTwister::RandomDouble(double a, double b)
{
    constexpr double kScale = 1.0 / 4294967295.0;
    return static_cast<double>(NextUInt32()) * kScale * (b - a) + a;
}
} // namespace Orvik::Core
