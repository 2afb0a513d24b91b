#pragma once

#include <cstdint>

namespace Orvik::Core
{
// The 32-bit Mersenne Twister MT19937 with range functions. Not synchronised:
// each user owns its own generator and draws from one thread.
class CMersenneTwister
{
public:
    // Marks a generator that starts unseeded: its first draw initialises it
    // with the reference seed 5489, so it gives the reference sequence.
    struct Unseeded
    {
    };

    // Seeds from the current calendar time: generators made within the same
    // second give the same sequence.
    CMersenneTwister();
    explicit CMersenneTwister(Unseeded);

    // Seeds from the current calendar time in seconds.
    void SeedFromTime();
    // Seeds from the given calendar time in seconds, taken modulo 2^32 - 1.
    void SeedFromTime(std::int64_t seconds);

    std::uint32_t NextUInt32();

    // NextUInt32 x 2^-32 x (b - a) + a in single precision.
    float RandomFloat(float a, float b);
    // NextUInt32 / (2^32 - 1) x (b - a) + a: both a and b can come out.
    double RandomDouble(double a, double b);

private:
    static constexpr int kStateSize = 624;
    static constexpr int kUnseeded = kStateSize + 1;

    void Initialise(std::uint32_t seed);
    void Regenerate();

    std::uint32_t m_state[kStateSize];
    // The next word to temper; kStateSize asks for a regeneration first.
    int m_index = kUnseeded;
};
} // namespace Orvik::Core
