/*
 * Exercises CAudioData::Resample on generated tones: the length and content of the result, the
 * choice of quality, input it refuses, and channels that are silent or share a buffer. The content
 * checks compare the result with the source tone at the matching point in time, worked out by
 * linear interpolation. Other tests compare two results or two channels with each other, which
 * needs no reference signal.
 */
#include "AudioDataSignals.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/CAudioData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Orvik::Audio;
using Orvik::Audio::Tests::MakeInterleaved;
using Orvik::Audio::Tests::MakeSeparate;
using Orvik::Audio::Tests::TestSample;

// The smooth test tone between two frames, interpolated linearly.
double TestSampleBetween(int channel, long frame, double fraction)
{
    // A fraction of 0 gives the frame itself, and one close to 1 nearly the next frame.
    return TestSample(channel, frame) +
           (TestSample(channel, frame + 1) - TestSample(channel, frame)) * fraction;
}

float Sample(const DSP::IAudioData& data, int channel, int frame)
{
    const DSP::IAudioStream& stream = *data.GetChannels().GetAt(channel);
    // Stepping by the increment lets the same helper read interleaved and separate results.
    return stream.GetConstSamples()[static_cast<long>(frame) * stream.GetIncrement()];
}

TEST(AudioResampling, FortyEightThousandFramesBecomeFortyFourThousandOneHundredOnBothRoads)
{
    // The order matters: road 0 is traced as interleaved and road 1 as separate.
    const std::unique_ptr<CAudioData> sources[] = {MakeInterleaved(2, 48000, 48000),
                                                   MakeSeparate(2, 48000, 48000)};
    for (int road = 0; road < 2; ++road)
    {
        SCOPED_TRACE(road == 0 ? "interleaved" : "separate");
        const auto resampled = CAudioData::Resample(*sources[road], 44100, 1);
        ASSERT_NE(resampled, nullptr);
        const CAudioData& result = *resampled;
        EXPECT_EQ(result.GetSampleRate(), 44100.0);
        // The converter is asked for 44100 frames and may give a few fewer.
        EXPECT_LE(result.GetSamplesCount(), 44100u);
        // One second of sound should give close to 44100 frames; this bound catches a result cut
        // short.
        EXPECT_GT(result.GetSamplesCount(), 44000u);
        ASSERT_EQ(result.GetChannels().GetCount(), 2);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(static_cast<std::uint64_t>(result.GetChannels().GetAt(c)->GetLength()),
                      result.GetSamplesCount());
        }
        // The channels stay distinct: each follows its own source channel
        // (frame k at 44.1 kHz lies at k * 48 / 44.1 source frames).
        for (int c = 0; c < 2; ++c)
        {
            for (const int k : {1000, 20000, 40000})
            {
                // Frame 1000 lies at 1088.435 in the source, so the expected value is 43.5 % of
                // the way from frame 1088 to 1089.
                const double at = k * 48000.0 / 44100.0;
                const auto before = static_cast<int>(at);
                const double expected = TestSampleBetween(c, before, at - before);
                // The tolerance leaves room for the converter's filter and for the straight line
                // drawn between two source frames.
                EXPECT_NEAR(Sample(result, c, k), expected, 2e-3) << "channel " << c << " frame " << k;
            }
        }
    }
}

TEST(AudioResampling, AnUnknownQualityIsTheMediumQuality)
{
    const auto source = MakeSeparate(1, 2000, 48000);
    const auto medium = CAudioData::Resample(*source, 32000, 1);
    // 7 is no known quality and must give the same samples as 1.
    const auto unknown = CAudioData::Resample(*source, 32000, 7);
    const auto best = CAudioData::Resample(*source, 32000, 2);
    ASSERT_NE(medium, nullptr);
    ASSERT_NE(unknown, nullptr);
    ASSERT_NE(best, nullptr);
    EXPECT_TRUE(AudioDataEquals(*medium, *unknown));
    // Shows that the quality does change the samples; without this, the equality above would prove
    // little.
    EXPECT_FALSE(AudioDataEquals(*medium, *best));
}

TEST(AudioResampling, DataWithoutRateOrChannelsOrATargetGivesNothing)
{
    const auto noRate = MakeSeparate(2, 100, 0);
    const auto noChannels = MakeSeparate(0, 100, 48000);
    const auto valid = MakeSeparate(2, 100, 48000);
    EXPECT_EQ(CAudioData::Resample(*noRate, 44100, 1), nullptr);
    EXPECT_EQ(CAudioData::Resample(*noChannels, 44100, 1), nullptr);
    EXPECT_EQ(CAudioData::Resample(*valid, 0, 1), nullptr);
    EXPECT_EQ(CAudioData::Resample(*valid, -44100, 1), nullptr);
    // NaN fails every ordered comparison, so a plain test for a target of zero or less would let
    // it through.
    EXPECT_EQ(CAudioData::Resample(*valid, NAN, 1), nullptr);
    // Having no frames is not an error: the result exists and is empty, unlike the null results
    // above.
    const auto empty = CAudioData::Resample(*MakeSeparate(2, 0, 48000), 44100, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSamplesCount(), 0u);
}

TEST(AudioResampling, AChannelWithoutSamplesStaysWithoutABuffer)
{
    auto source = MakeSeparate(2, 1 << 16, 24000);
    DSP::CAudioStream& silent = source->GetChannel(1);
    // The array is freed by hand, so the pointer and the ownership flag are cleared to keep the
    // stream from freeing it again.
    delete[] silent.samples;
    silent.samples = nullptr;
    silent.ownsSamples = false;
    silent.silent = true;
    const auto resampled = CAudioData::Resample(*source, 48000, 0);
    ASSERT_NE(resampled, nullptr);
    // Doubling the rate doubles the 65536 frames to exactly 131072.
    EXPECT_EQ(resampled->GetSamplesCount(), 1u << 17);
    EXPECT_NE(resampled->GetChannel(0).GetConstSamples(), nullptr);
    EXPECT_EQ(resampled->GetChannel(1).GetConstSamples(), nullptr);
    EXPECT_TRUE(resampled->GetChannel(1).IsSilent());
    // The silent channel has no buffer but still reports the full new length.
    EXPECT_EQ(resampled->GetChannel(1).GetLength(), 1 << 17);
}

TEST(AudioResampling, ChannelsWithAnIncrementAreResampledFromACompactCopy)
{
    auto source = MakeInterleaved(3, 4800, 48000);
    // Channel 2 now views channel 0's samples: no longer the plain layout.
    source->GetChannel(2).offset = 0;
    const auto result = CAudioData::Resample(*source, 96000, 0);
    ASSERT_NE(result, nullptr);
    // The result must not be one shared buffer with a step of 3, as the source was.
    EXPECT_FALSE(DSP::GetInterleavedBuffer(result->GetChannels()) != nullptr &&
                 result->GetChannel(0).increment == 3);
    // Channels 0 and 2 agree because both view the same source samples; channel 1 differs, so the
    // offsets were followed.
    EXPECT_TRUE(DSP::AudioStreamEqual(*result->GetChannels().GetAt(0), *result->GetChannels().GetAt(2), -1));
    EXPECT_FALSE(DSP::AudioStreamEqual(*result->GetChannels().GetAt(0), *result->GetChannels().GetAt(1), -1));
}
} // namespace
