/*
 * Checks that the energy (a sum of squares) and the peak (a largest magnitude) of a two-channel
 * response skip NaN and infinite samples instead of being spoiled by them. Each case goes through
 * MakeResponse and then through both static measurements.
 */
#include "filters/convolution/CConvolver.h"

#include "dsp/CAudioData.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using Orvik::Audio::CAudioData;
using Orvik::Audio::DSP::Filters::CConvolver;

// Two channels of the given samples (the second one halved), separate layout.
CAudioData MakeResponse(const std::vector<float>& samples)
{
    CAudioData data;
    data.SetSampleRate(48000.0);
    data.AllocateSeparateChannels(2, samples.size());
    for (std::size_t k = 0; k < samples.size(); ++k)
    {
        data.GetChannel(0).samples[k] = samples[k];
        // Halving makes the channels differ: {2, -1, 0.5} has energy 5.25 in the first and 1.3125
        // in the second. The expected 5.25 shows that the channels are not summed.
        data.GetChannel(1).samples[k] = samples[k] * 0.5F;
    }
    return data;
}

TEST(ConvolverIRLevel, EnergyAndPeakLeaveOutValuesThatAreNotFinite)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        std::vector<float> samples;
        float energy;
        float peak;
    } cases[] = {
        {"finite, beyond 1", {2.0F, -1.0F, 0.5F}, 5.25F, 2.0F},
        {"NaN", {kNaN, 2.0F, -1.0F}, 5.0F, 2.0F},
        {"infinities", {kInf, 0.5F, -kInf}, 0.25F, 0.5F},
        {"nothing finite but zeros", {kNaN, 0.0F, kInf}, 0.0F, 0.0F},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CAudioData response = MakeResponse(c.samples);
        EXPECT_EQ(CConvolver::ComputeIREnergy(response), c.energy);
        EXPECT_EQ(CConvolver::ComputeIRPeak(response), c.peak);
    }
}
} // namespace
