// The two-channel vector run of a second-order section gives, to the bit,
// what one channel at a time gives: through outputs that decay below the
// flush threshold, zeros of either sign, both signs of the feedback
// coefficients, and runs split into chunks that hand the state over.
#include "filters/eq/BiquadLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
using Orvik::Audio::DSP::Algorithm::BiquadSection;
using Orvik::Audio::DSP::Algorithm::RunBiquadLane;
using Orvik::Audio::DSP::Algorithm::RunBiquadLanePair;

struct LaneState
{
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
};

struct SectionCase
{
    const char* what;
    BiquadSection<double> section;
    bool mixed;
};

// Noise, then silence with zeros of both signs, a few subnormal inputs and
// inputs near the flush threshold: the feedback decays through the tiny range
// within the run.
std::vector<double> Input(unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> samples(4000);
    for (std::size_t k = 0; k < samples.size(); ++k)
    {
        samples[k] = k < 300 ? noise(generator) : (k % 2 == 0 ? -0.0 : 0.0);
    }
    samples[2500] = 1e-310;
    samples[2501] = -1e-310;
    // Inputs whose outputs land just above and below the threshold.
    for (std::size_t k = 3000; k < 3020; ++k)
    {
        samples[k] = (k % 3 == 0 ? -3.1e-308 : 2.6e-308) * static_cast<double>(k - 2999);
    }
    return samples;
}

template <bool Mixed> void RunBoth(const SectionCase& c, int chunk)
{
    std::vector<double> left = Input(1);
    std::vector<double> right = Input(2);
    std::vector<double> leftAlone = left;
    std::vector<double> rightAlone = right;
    LaneState first, second, firstAlone, secondAlone;
    const int total = static_cast<int>(left.size());
    for (int k = 0; k < total; k += chunk)
    {
        const int n = std::min(chunk, total - k);
        RunBiquadLanePair<Mixed>(c.section, first, second, left.data() + k, right.data() + k, n, 0.3);
        RunBiquadLane<Mixed>(c.section, firstAlone, leftAlone.data() + k, n, 0.3);
        RunBiquadLane<Mixed>(c.section, secondAlone, rightAlone.data() + k, n, 0.3);
    }
    for (int k = 0; k < total; ++k)
    {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(leftAlone[k]), std::bit_cast<std::uint64_t>(left[k])) << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(rightAlone[k]), std::bit_cast<std::uint64_t>(right[k])) << k;
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(firstAlone.y1), std::bit_cast<std::uint64_t>(first.y1));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(secondAlone.y2), std::bit_cast<std::uint64_t>(second.y2));
}
} // namespace

TEST(BiquadLanes, APairOfChannelsEqualsOneChannelAtATimeToTheBit)
{
    const SectionCase cases[] = {
        {"positive feedback coefficient", {0.5, 0.2, -0.1, 0.5, -0.1}, false},
        {"negative feedback coefficient", {0.5, -0.2, 0.1, -0.5, -0.1}, false},
        {"negative feedback coefficient, mixed", {0.5, -0.2, 0.1, -0.5, -0.1}, true},
        {"no feedforward beyond b0, mixed", {1.0, 0.0, 0.0, 0.3, 0.0}, true},
    };
    for (const SectionCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int chunk : {1, 64, 4000})
        {
            SCOPED_TRACE(chunk);
            if (c.mixed)
            {
                RunBoth<true>(c, chunk);
            }
            else
            {
                RunBoth<false>(c, chunk);
            }
        }
    }
}
