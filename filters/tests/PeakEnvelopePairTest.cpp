// The peak meter's two-channel road against one channel after the other, to
// the bit, over inputs that reach every road of the envelopes.
#include "filters/PeakEnvelopePair.h"
#include "filters/SetupDecay.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP::Filters;

struct Case
{
    const char* name;
    double attack;
    double release;
    int holdLength;
    int holdCount;
    double holdFall;
    // Both channels read one buffer (else two apart), interleaved (increment 2) or not.
    bool shared;
    bool interleaved;
    std::vector<float> specials;
    // The noise's largest magnitude.
    float loudest = 1.2f;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

// Noise at two scales with the case's special values strewn in rarely, and
// long quiet runs so that the envelopes fall through the subnormal range and
// flush.
std::vector<float> Signal(const Case& c, unsigned seed, std::size_t length)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> noise(-c.loudest, c.loudest);
    std::uniform_int_distribution<std::size_t> pick(0, c.specials.size() + 400);
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        const bool quiet = (i / 300) % 3 == 2;
        const std::size_t k = pick(generator);
        samples[i] = quiet ? (i % 7 == 0 ? -0.0f : 0.0f)
                     : k < c.specials.size()
                         ? c.specials[k]
                         : noise(generator) * static_cast<float>(k % 2 == 0 ? 1.0 : 1e-20);
    }
    return samples;
}

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

class PeakEnvelopePair : public ::testing::TestWithParam<Case>
{
};

TEST_P(PeakEnvelopePair, EqualsOneChannelAfterTheOtherToTheBit)
{
    const Case& c = GetParam();
    CPeakEnvelopes peaks;
    peaks.attackCoefficient = c.attack;
    peaks.releaseCoefficient = c.release;
    peaks.holdLength = c.holdLength;
    CPeakHoldEnvelopes holds;
    SetupDecay(holds.decay, c.holdCount, c.holdFall);

    constexpr int kLength = 3072;
    const int increment = c.interleaved ? 2 : 1;
    const auto length = static_cast<std::size_t>(kLength * increment);
    // One sample more, for the shared buffer's second channel.
    const std::vector<float> first = Signal(c, 1, length + 1);
    const std::vector<float> second = Signal(c, 2, length);
    const float* sources[] = {first.data(), c.shared ? first.data() + 1 : second.data()};

    // Blocks of one sample compare the states after every sample (an
    // envelope passes through the subnormal range in a few samples).
    for (const int block : {1, 61, 256})
    {
        CPeakEnvelopes::Channel scalarPeaks[2];
        CPeakHoldEnvelopes::Channel scalarHolds[2];
        CPeakEnvelopes::Channel vectorPeaks[2];
        CPeakHoldEnvelopes::Channel vectorHolds[2];
        for (int offset = 0; offset + block <= kLength; offset += block)
        {
            PeakEnvelopeLane lanes[2];
            for (int ch = 0; ch < 2; ++ch)
            {
                const float* samples = sources[ch] + offset * increment;
                for (int s = 0; s < block; ++s)
                {
                    peaks.Step(scalarPeaks[ch], std::abs(static_cast<double>(samples[s * increment])));
                    holds.Step(scalarHolds[ch], scalarPeaks[ch].envelope);
                }
                lanes[ch] = {samples, increment, &vectorPeaks[ch], &vectorHolds[ch]};
            }
            RunPeakEnvelopePair(peaks, holds, lanes[0], lanes[1], block);
            for (int ch = 0; ch < 2; ++ch)
            {
                SCOPED_TRACE(testing::Message()
                             << "block " << block << " at " << offset << " channel " << ch);
                ASSERT_TRUE(SameBits(vectorPeaks[ch].envelope, scalarPeaks[ch].envelope))
                    << vectorPeaks[ch].envelope << " " << scalarPeaks[ch].envelope;
                ASSERT_TRUE(SameBits(vectorPeaks[ch].maximum, scalarPeaks[ch].maximum));
                ASSERT_EQ(vectorPeaks[ch].holdCounter, scalarPeaks[ch].holdCounter);
                ASSERT_EQ(vectorPeaks[ch].clipped, scalarPeaks[ch].clipped);
                ASSERT_TRUE(SameBits(vectorHolds[ch].envelope, scalarHolds[ch].envelope))
                    << vectorHolds[ch].envelope << " " << scalarHolds[ch].envelope;
                ASSERT_EQ(vectorHolds[ch].holdCounter, scalarHolds[ch].holdCounter);
            }
        }
    }
}

// Coefficients as the meter sets them at 48 kHz: attack 0 ms (0) or 10 ms,
// release 400 ms or 5 ms, hold 0 or 2.5 ms; the hold falls at 15 or 60 dB/s.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeakEnvelopePair,
    ::testing::Values(
        Case{"Defaults", 0.0, 0.999880, 0, 72000, 15.0 * 0.05 / 48000.0, false, false, {}},
        Case{"ClipsOnlyAboveOne", 0.0, 0.999880, 0, 100, 0.01, false, false, {1.0f, -1.0f, 1.0000001f}, 0.9f},
        Case{"HoldsAndAttack",
             0.995215,
             0.990450,
             120,
             240,
             60.0 * 0.05 / 48000.0,
             false,
             true,
             {0.0f, -0.0f}},
        Case{"Subnormals", 0.0, 0.01, 3, 5, 5.0, true, false, {kTiny, -kTiny, 1e-38f, -0.0f}},
        Case{"Infinities", 0.0, 0.999880, 0, 10, 0.01, false, false, {kInf, -kInf, 2.0f}},
        Case{"NaN", 0.3, 0.999880, 2, 10, 0.01, true, true, {kNaN, -kNaN, kInf}},
        Case{"NoFall", 0.0, 0.0, 0, 0, 0.0, false, false, {-1.5f}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });
} // namespace
