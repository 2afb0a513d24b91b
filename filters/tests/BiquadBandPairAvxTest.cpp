// The AVX pair kernel, which machines without AVX-512 run for every pair of
// equalizer bands, gives to the bit what the two bands give one after the
// other on each channel, the first band's output rounded to a stream's float
// before the second hears it: for every chunk length, with and without the
// first band's input rounded, through subnormal-sized input, with the states
// carried from chunk to chunk.
#include "filters/eq/BiquadBandPairAvx.h"
#include "filters/eq/BiquadLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace BiquadBandPairAvxTests
{
using namespace Orvik::Audio::DSP::Algorithm;

BiquadSection<double> PeakSection(double frequency, double gainDb, double q)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * std::numbers::pi * frequency / 48000.0;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    return {(1.0 + alpha * a) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * a) / a0, 2.0 * std::cos(w) / a0,
            -(1.0 - alpha / a) / a0};
}

TEST(BiquadBandPairAvx, EqualsTheTwoBandsOneAfterTheOtherToTheBit)
{
    if (!__builtin_cpu_supports("avx"))
    {
        GTEST_SKIP() << "the processor has no AVX";
    }
    const BiquadSection<double> first = PeakSection(120.0, 9.0, 0.7);
    const BiquadSection<double> second = PeakSection(3000.0, -6.0, 2.0);
    const int counts[] = {1, 7, 8, 9, 63, 64, 17, 2};
    for (const bool roundInput : {false, true})
    {
        for (const float scale : {1.0f, 1e-36f})
        {
            SCOPED_TRACE(testing::Message() << "round input " << roundInput << ", scale " << scale);
            std::mt19937 generator(3);
            std::uniform_real_distribution<double> noise(-1.0, 1.0);
            BiquadState pairFirst[2] = {};
            BiquadState pairSecond[2] = {};
            BiquadState ownFirst[2] = {};
            BiquadState ownSecond[2] = {};
            for (int round = 0; round < 4; ++round)
            {
                for (const int count : counts)
                {
                    std::vector<double> channels[2];
                    for (auto& channel : channels)
                    {
                        for (int k = 0; k < count; ++k)
                        {
                            channel.push_back(scale * noise(generator));
                        }
                    }
                    std::vector<double> expected[2] = {channels[0], channels[1]};
                    for (int c = 0; c < 2; ++c)
                    {
                        if (roundInput)
                        {
                            RunBiquadLane<false, true>(first, ownFirst[c], expected[c].data(), count, 1.0);
                        }
                        else
                        {
                            RunBiquadLane<false>(first, ownFirst[c], expected[c].data(), count, 1.0);
                        }
                        RunBiquadLane<false, true>(second, ownSecond[c], expected[c].data(), count, 1.0);
                    }
                    RunBiquadBandPairAvx(first, second, pairFirst, pairSecond, channels[0].data(),
                                         channels[1].data(), count, roundInput);
                    for (int c = 0; c < 2; ++c)
                    {
                        for (int k = 0; k < count; ++k)
                        {
                            ASSERT_EQ(std::bit_cast<std::uint64_t>(channels[c][k]),
                                      std::bit_cast<std::uint64_t>(expected[c][k]))
                                << "chunk of " << count << ", sample " << k << ", channel " << c;
                        }
                    }
                }
            }
        }
    }
}
} // namespace BiquadBandPairAvxTests
