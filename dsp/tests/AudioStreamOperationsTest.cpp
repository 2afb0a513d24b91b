/*
 * Pins down the rules of the stream operations with buffers small enough to work out by hand:
 * copying, adding, fading, comparing and measuring. Three ideas run through the tests. A silent
 * flag can stand in for the samples, a constant stream keeps a single value for its whole length,
 * and a ramp is passed by reference so that the next block can go on from where the last one
 * ended. Each test builds its own buffers, so none depends on another. The last one runs the main
 * operations repeatedly and requires that they allocate no memory.
 */
#include "dsp/AudioStreamOperations.h"
#include "dsp/CDynamicAudioStream.h"
#include "dsp/CEmptyStream.h"
#include "dsp/CEmptyStreams.h"
#include "dsp/tests/StreamBuffers.h"

#include "math/IBaseFunction.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CStreamBuffers;
using Orvik::TestSupport::CAllocationCounter;

// Eight times the smallest subnormal is still far below the smallest normal float, so it shows
// whether results are flushed to zero.
constexpr float kSubnormal = std::numeric_limits<float>::denorm_min() * 8;

bool IsPositiveZero(float x)
{
    // Compares bits because -0.0f == 0.0f is true, so an ordinary comparison would miss a negative
    // zero.
    return std::bit_cast<std::uint32_t>(x) == 0;
}

TEST(CopyAudioStream, PassesSilenceOnlyWhenTheCopyCoversTheWholeDestination)
{
    struct SCase
    {
        int n;
        bool silent;
    };
    // The destination has 512 samples: 512 covers it all, while 256 leaves old sound in the second
    // half, so the flag would be untrue there.
    for (const SCase& c : {SCase{512, true}, SCase{256, false}})
    {
        CStreamBuffers source(1, 512, 0.0f);
        source.Stream(0).SetSilent(true);
        CStreamBuffers destination(1, 512, 7.0f);
        CopyAudioStream(source.Stream(0), destination.Stream(0), c.n);
        EXPECT_EQ(destination.Stream(0).IsSilent(), c.silent) << c.n;
        // The shortcut only raises the flag; a CAudioStream zeroes on that.
        if (!c.silent)
        {
            // 255 is the last sample copied and 256 the first that must keep its old 7.
            EXPECT_EQ(destination.Samples(0)[255], 0.0f);
            EXPECT_EQ(destination.Samples(0)[256], 7.0f);
        }
        else
        {
            EXPECT_EQ(destination.Samples(0)[511], 0.0f);
        }
    }
}

TEST(CopyAudioStream, ReadsANullSourceAsZerosAndWritesOneValueIntoAConstantDestination)
{
    CStreamBuffers destination(1, 3, 5.0f);
    const CAudioStream nothing(nullptr, 3);
    CopyAudioStream(nothing, destination.Stream(0), 2);
    EXPECT_EQ(destination.Samples(0), std::vector<float>({0, 0, 5}));
    // Only two of three samples became zero and the 5 remains, so the stream may not call itself
    // silent.
    EXPECT_FALSE(destination.Stream(0).IsSilent());

    CStreamBuffers source({{0.25f, 0.5f}});
    CEmptyStream constant(2);
    CopyAudioStream(source.Stream(0), constant, 2);
    // The single value takes the first source sample, 0.25, and the 0.5 after it is not kept.
    EXPECT_EQ(constant.value, 0.25f);
    // Even silencing one sample of two clears the constant, as there is just one value to write.
    SilenceAudioStream(constant, 1);
    EXPECT_EQ(constant.value, 0.0f);
}

TEST(CopyAudioStream, HonoursTheIncrementOfEachSide)
{
    std::vector<float> interleaved = {1, 10, 2, 20, 3, 30};
    // Offset 1 and increment 2 pick the elements 1, 3 and 5, which are 10, 20 and 30.
    CAudioStream right(interleaved.data(), 3, 1, 2);
    CStreamBuffers planar(1, 3);
    CopyAudioStream(right, planar.Stream(0), 3);
    EXPECT_EQ(planar.Samples(0), std::vector<float>({10, 20, 30}));
    CAudioStream left(interleaved.data(), 3, 0, 2);
    // Writes the elements 0, 2 and 4 and leaves the right channel between them as it was.
    CopyAudioStream(planar.Stream(0), left, 3);
    EXPECT_EQ(interleaved, std::vector<float>({10, 10, 20, 20, 30, 30}));
}

TEST(StreamLists, AMonoSourceFeedsEveryChannelOrOnlyTheFirst)
{
    CStreamBuffers mono({{1, 2}});
    CStreamBuffers stereo(2, 2, 9.0f);
    CopyAudioStreams(mono.Streams(), stereo.Streams(), 2);
    EXPECT_EQ(stereo.Samples(0), std::vector<float>({1, 2}));
    EXPECT_EQ(stereo.Samples(1), std::vector<float>({1, 2}));

    CStreamBuffers orSilence(2, 2, 9.0f);
    // Unlike the plain copy, this does not spread the mono channel: the second channel is silenced
    // instead.
    CopyAudioStreamsOrSilence(mono.Streams(), orSilence.Streams(), 2);
    EXPECT_EQ(orSilence.Samples(0), std::vector<float>({1, 2}));
    EXPECT_TRUE(orSilence.Stream(1).IsSilent());
    EXPECT_EQ(orSilence.Samples(1), std::vector<float>({0, 0}));

    CStreamBuffers sum(2, 2, 1.0f);
    AddAudioStreams(mono.Streams(), sum.Streams(), 2);
    EXPECT_EQ(sum.Samples(0), std::vector<float>({2, 3}));
    EXPECT_EQ(sum.Samples(1), std::vector<float>({2, 3}));

    // A source without channels leaves the destination alone in a plain copy, but silences it in
    // the other.
    CStreamBuffers none(0, 0);
    CStreamBuffers untouched(1, 2, 4.0f);
    CopyAudioStreams(none.Streams(), untouched.Streams(), 2);
    EXPECT_EQ(untouched.Samples(0), std::vector<float>({4, 4}));
    CopyAudioStreamsOrSilence(none.Streams(), untouched.Streams(), 2);
    EXPECT_TRUE(untouched.Stream(0).IsSilent());
}

TEST(AddAudioStream, SkipsSilentSourcesAndAccumulatesIntoAConstantDestination)
{
    CStreamBuffers source({{1, 2, 3}});
    CStreamBuffers destination({{1, 1, 1}});
    // The samples are not zero here, so the unchanged destination shows that the flag alone
    // decides.
    source.Stream(0).silent = true;
    AddAudioStream(source.Stream(0), destination.Stream(0), 3);
    EXPECT_EQ(destination.Samples(0), std::vector<float>({1, 1, 1}));
    source.Stream(0).silent = false;
    AddAudioStream(source.Stream(0), destination.Stream(0), 3);
    EXPECT_EQ(destination.Samples(0), std::vector<float>({2, 3, 4}));
    CEmptyStream constant(3);
    AddAudioStream(source.Stream(0), constant, 3);
    // Every sample is added to the one value: 1 + 2 + 3 = 6.
    EXPECT_EQ(constant.value, 6.0f);
}

// Sums of whole vectors give, to the bit, one sum per sample in order: apart,
// into the same buffer, and shifted by one sample either way within one
// buffer (where a sum reads what the one before wrote).
TEST(AddAudioStream, EqualsOneSumPerSampleInOrderToTheBit)
{
    struct Case
    {
        const char* what;
        int sourceOffset;
        int destinationOffset;
        // When set, the destination lies in the source's buffer, and both offsets count from its
        // start.
        bool shared;
    };
    const Case cases[] = {
        {"apart", 0, 0, false},
        {"the same buffer", 0, 0, true},
        {"destination one sample after the source", 0, 1, true},
        {"source one sample after the destination", 1, 0, true},
    };
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const Case& c : cases)
    {
        // 1 and 3 are shorter than a group of four, 4 and 256 divide evenly, and 7 and 259 leave
        // three over, so an add that works in groups is tested on its tail too.
        for (int n : {1, 3, 4, 7, 256, 259})
        {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n) + " samples");
            // One element more than n leaves room for the side that is shifted by one.
            std::vector<float> a(static_cast<std::size_t>(n + 1));
            std::vector<float> b(a.size());
            for (std::size_t k = 0; k < a.size(); ++k)
            {
                // Negative zeros (k = 2, 7, 12) and subnormals (k = 3, 10, 17) are mixed in, as a
                // changed sign or a flush to zero would show only in such values.
                a[k] = k % 5 == 2 ? -0.0f : noise(generator);
                b[k] = k % 7 == 3 ? 1e-40f : noise(generator);
            }
            // The reference: copies of both buffers, one sum per sample in order.
            std::vector<float> referenceA = a;
            std::vector<float> referenceB = b;
            // A shared case must read its own earlier results. With the destination one sample
            // later, x0, x1, x2 become x0, x0 + x1, x0 + x1 + x2, a running sum.
            std::vector<float>& expected = c.shared ? referenceA : referenceB;
            for (int k = 0; k < n; ++k)
            {
                expected[static_cast<std::size_t>(k + c.destinationOffset)] +=
                    referenceA[static_cast<std::size_t>(k + c.sourceOffset)];
            }
            std::vector<float>& destinationBuffer = c.shared ? a : b;
            CAudioStream from;
            from.samples = a.data() + c.sourceOffset;
            from.length = n;
            CAudioStream to;
            to.samples = destinationBuffer.data() + c.destinationOffset;
            to.length = n;
            AddAudioStream(from, to, n);
            // Covers the whole buffer, including the element outside the n sums, so a stray write
            // is caught as well.
            for (std::size_t k = 0; k < expected.size(); ++k)
            {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(destinationBuffer[k]),
                          std::bit_cast<std::uint32_t>(expected[k]))
                    << "sample " << k;
            }
        }
    }
}

TEST(ClearAudioStream, ZeroesAndMarksSilent)
{
    CStreamBuffers streams({{1, 2}, {3, 4}});
    // Takes no length: every stream is cleared in full, which is why all of them may be marked
    // silent.
    ClearAudioStreams(streams.Streams());
    EXPECT_TRUE(AreAudioStreamsSilent(streams.Streams()));
    EXPECT_EQ(streams.Samples(1), std::vector<float>({0, 0}));
}

TEST(CrossFade, FollowsTheRampClampedToZeroAndOneAndWritesItBack)
{
    struct SCase
    {
        float ramp;
        float step;
        std::vector<float> output;
        float endRamp;
        bool ramping;
    };
    // a = 0, b = 1: the output is the ramp used for each sample.
    const SCase cases[] = {
        {0.9f, 0.25f, {0.9f, 1.0f}, 1.0f, false},
        {0.1f, -0.25f, {0.1f, 0.0f}, 0.0f, false},
        {0.25f, 0.25f, {0.25f, 0.5f}, 0.75f, true},
    };
    // In the first case 0.9 is used, then 0.9 + 0.25 is held at 1, so the fade is over and the
    // result is false. In the third, 0.25 and 0.5 are used and 0.75 is left for the next block, so
    // it is true.
    for (const SCase& c : cases)
    {
        CStreamBuffers a({{0, 0}});
        CStreamBuffers b({{1, 1}});
        CStreamBuffers out(1, 2);
        // A copy, because the call writes the final ramp back into its argument.
        float ramp = c.ramp;
        EXPECT_EQ(CrossFadeAudioStream(a.Stream(0), b.Stream(0), out.Stream(0), 2, ramp, c.step), c.ramping);
        EXPECT_EQ(out.Samples(0), c.output);
        EXPECT_FLOAT_EQ(ramp, c.endRamp);
    }
}

TEST(CrossFade, StoresResultsBelowTheSmallestNormalAsExactlyZero)
{
    CStreamBuffers a({{kSubnormal, -0.0f, 1.0f}});
    CStreamBuffers b({{kSubnormal, -0.0f, 1.0f}});
    CStreamBuffers out(1, 3, 9.0f);
    float ramp = 0.5f;
    // Mixing two equal inputs half and half gives the input back, so the subnormal and the
    // negative zero would survive if results were not flushed.
    CrossFadeAudioStream(a.Stream(0), b.Stream(0), out.Stream(0), 3, ramp, 0.0f);
    EXPECT_TRUE(IsPositiveZero(out.Samples(0)[0]));
    EXPECT_TRUE(IsPositiveZero(out.Samples(0)[1]));
    EXPECT_EQ(out.Samples(0)[2], 1.0f);
}

TEST(CrossFade, EveryChannelStartsFromTheCallersRampAndAMissingSourceChannelIsSilence)
{
    CStreamBuffers a({{1, 1}, {1, 1}, {1, 1}});
    CStreamBuffers b({{0, 0}});
    CStreamBuffers out(3, 2, 9.0f);
    float ramp = 0.5f;
    // The last argument limits the fade to two channels, so the third keeps its 9s. Both faded
    // channels use the ramps 0.5 and 0.75, giving 0.5 and 0.25; had the second gone on from the
    // first, it would start at 1.
    EXPECT_FALSE(CrossFadeAudioStreams(a.Streams(), b.Streams(), out.Streams(), 2, ramp, 0.25f, 2));
    EXPECT_EQ(out.Samples(0), std::vector<float>({0.5f, 0.25f}));
    EXPECT_EQ(out.Samples(1), std::vector<float>({0.5f, 0.25f}));
    EXPECT_EQ(out.Samples(2), std::vector<float>({9, 9}));
    EXPECT_EQ(ramp, 1.0f);

    CStreamBuffers none(0, 0);
    float unchanged = 0.3f;
    // With no output channel there is nothing to fade, and the ramp does not advance.
    CrossFadeAudioStreams(a.Streams(), b.Streams(), none.Streams(), 2, unchanged, 0.25f);
    EXPECT_EQ(unchanged, 0.3f);
}

class CSquare : public Orvik::Math::IBaseFunction
{
public:
    // Bends the ramp: a position of 0.5 becomes a gain of 0.25, which cannot be mistaken for the
    // straight ramp.
    double Evaluate(double x) const override { return x * x; }
};

TEST(GainRamp, MultipliesByTheRampOrItsShapeFromTheStartOrFromTheEnd)
{
    CStreamBuffers source({{2, 2, 2, 2}, {4, 4, 4, 4}});
    CStreamBuffers out(3, 4, 9.0f);
    float ramp = 0.0f;
    // The gains are 0, 0.25, 0.5 and 0.75, and the ramp ends at 1. The third output has no source
    // channel and is zeroed.
    EXPECT_FALSE(ApplyGainRamp(source.Streams(), out.Streams(), 4, ramp, 0.25f));
    EXPECT_EQ(out.Samples(0), std::vector<float>({0, 0.5f, 1, 1.5f}));
    EXPECT_EQ(out.Samples(1), std::vector<float>({0, 1, 2, 3}));
    EXPECT_EQ(out.Samples(2), std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(ramp, 1.0f);

    const CSquare square;
    ramp = 1.0f;
    // The ramp runs backwards from the last sample: 1, 0.5, 0 and 0 after clamping. Squared and
    // multiplied by 2, that reads 0, 0, 0.5, 2 from the front.
    EXPECT_FALSE(ApplyGainRampFromEnd(source.Streams(), out.Streams(), 4, ramp, -0.5f, &square));
    EXPECT_EQ(out.Samples(0), std::vector<float>({0, 0, 0.5f, 2}));
    EXPECT_EQ(ramp, 0.0f);
}

TEST(GainRamp, WorksInPlaceFromTheEndAndFlushesSubnormalsAndNegativeZero)
{
    CStreamBuffers streams({{1, -0.0f, kSubnormal, 1, 1}});
    float ramp = 1.0f;
    // A length of 2 means the last two of the five samples: index 4 gets the gain 1 and index 3
    // gets 0.5.
    ApplyGainRampFromEnd(streams.Streams(), streams.Streams(), 2, ramp, -0.5f);
    EXPECT_EQ(streams.Samples(0)[3], 0.5f);
    EXPECT_EQ(streams.Samples(0)[4], 1.0f);
    ramp = 0.5f;
    // Works on the first three samples with a steady gain of 0.5, so 1 becomes 0.5 and the other
    // two become plain zero.
    ApplyGainRamp(streams.Streams(), streams.Streams(), 3, ramp, 0.0f);
    EXPECT_EQ(streams.Samples(0)[0], 0.5f);
    EXPECT_TRUE(IsPositiveZero(streams.Samples(0)[1]));
    EXPECT_TRUE(IsPositiveZero(streams.Samples(0)[2]));
}

TEST(StreamEquality, ComparesOverTheRequestedLengthAndCountsNaNAsEqual)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CStreamBuffers streams({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                            {1, 2, nan, 4, 5, 6, 7, 8, 9, 10},
                            {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}});
    struct SCase
    {
        int a;
        int b;
        std::int64_t n;
        bool equal;
    };
    const SCase cases[] = {{0, 1, -1, false}, {0, 1, 10, true},  {0, 1, 11, false}, {0, 2, -1, true},
                           {0, 3, 9, true},   {0, 3, -1, false}, {0, 3, 0, true}};
    // Without a limit (-1) the lengths must match too, so 10 samples differ from 11. A limit of 10
    // makes them equal, while 11 asks for more than the shorter one has. Stream 3 differs only in
    // its last sample, so 9 passes.
    for (const SCase& c : cases)
    {
        EXPECT_EQ(AudioStreamEqual(streams.Stream(c.a), streams.Stream(c.b), c.n), c.equal)
            << c.a << " " << c.b << " " << c.n;
    }
    CStreamBuffers one({{1, 2}});
    CStreamBuffers two({{1, 2}, {1, 2}});
    // The first channel matches, but a different number of channels is already a difference.
    EXPECT_FALSE(AudioStreamsEqual(one.Streams(), two.Streams(), -1));
    EXPECT_TRUE(AudioStreamsEqual(two.Streams(), two.Streams(), -1));
}

TEST(NonFiniteSamples, BecomeZeroAndAreCounted)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> samples{0.5f, std::numeric_limits<float>::quiet_NaN(), -inf, 3.0e38f, inf, -2.0f};
    // NaN and both infinities count, which makes three; 3.0e38 is close to the largest float but
    // finite, so it stays.
    EXPECT_EQ(ZeroNonFiniteSamples(samples.data(), std::int64_t(samples.size())), 3);
    EXPECT_EQ(samples, (std::vector<float>{0.5f, 0.0f, 0.0f, 3.0e38f, 0.0f, -2.0f}));
    // A second pass finds nothing left to replace.
    EXPECT_EQ(ZeroNonFiniteSamples(samples.data(), std::int64_t(samples.size())), 0);
    EXPECT_EQ(ZeroNonFiniteSamples(nullptr, 8), 0);
}

TEST(StreamThresholds, AConstantStreamIsActiveAtTheThresholdAndAVaryingOneOnlyAboveIt)
{
    CEmptyStream constant(4, 0.5f);
    CStreamBuffers varying({{0.5f, -0.25f, 0.5f, 0}});
    CEmptyStreams none(0, 0);
    // A list without channels counts as silent.
    EXPECT_TRUE(AreAudioStreamsSilent(none));
    EXPECT_FALSE(AreAudioStreamsBelowThreshold(varying.Streams(), 0.4f));
    // A peak equal to the threshold still counts as below it for varying samples.
    EXPECT_TRUE(AreAudioStreamsBelowThreshold(varying.Streams(), 0.5f));
    EXPECT_EQ(GetAudioStreamActiveLength(varying.Stream(0), 0.5f), 0);
    // A constant stream treats equality the other way: 0.5 at a threshold of 0.5 is active over
    // its full length.
    EXPECT_EQ(GetAudioStreamActiveLength(constant, 0.5f), 4);
    EXPECT_EQ(GetAudioStreamActiveLength(constant, 0.6f), 0);
    CEmptyStream zeroLength(0, 1.0f);
    EXPECT_EQ(GetAudioStreamActiveLength(zeroLength, 0.5f), 0);
}

TEST(StreamThresholds, ActiveLengthEndsAfterTheLastSampleAboveTheThreshold)
{
    CStreamBuffers streams({{0.5f, 0, 0.2f, 0}, {0, 0.3f, 0, 0}});
    // The last sample above 0.1 is the 0.2 at index 2, so the length is 3 and the quiet sample
    // before it is included.
    EXPECT_EQ(GetAudioStreamActiveLength(streams.Stream(0), 0.1f), 3);
    EXPECT_EQ(GetAudioStreamActiveLength(streams.Stream(0), 0.6f), 0);
    // The longest channel decides: above 0.25, channel 0 ends after 1 sample and channel 1 after
    // 2.
    EXPECT_EQ(GetAudioStreamsActiveLength(streams.Streams(), 0.25f), 2);
    // The flag outweighs the samples, which are still there.
    streams.Stream(0).silent = true;
    EXPECT_EQ(GetAudioStreamActiveLength(streams.Stream(0), 0.1f), 0);
}

TEST(StreamThresholds, TheListTestPassesSilentAndQuietConstantStreams)
{
    CEmptyStreams constants(2, 8);
    constants.GetStream().value = 0.5f;
    // A constant equal to the threshold is not below it, in line with the active length of such a
    // stream.
    EXPECT_FALSE(AreAudioStreamsBelowThreshold(constants, 0.5f));
    EXPECT_TRUE(AreAudioStreamsBelowThreshold(constants, 0.6f));
    CStreamBuffers loud({{1, 1}});
    loud.Stream(0).silent = true;
    EXPECT_TRUE(AreAudioStreamsBelowThreshold(loud.Streams(), 0.1f));
}

TEST(InterleavedLayout, FindsTheSharedBufferAndTheChannelOffsets)
{
    std::vector<float> block(200);
    // Both records point at the start of the block and differ only in their offset, with a step of
    // 2.
    CAudioStream records[2] = {CAudioStream(block.data(), 100, 0, 2), CAudioStream(block.data(), 100, 1, 2)};
    const CAudioStreams stereo(2, records, false);
    std::int64_t span = 0;
    EXPECT_EQ(GetInterleavedBuffer(stereo, &span), block.data());
    // 100 frames of two channels span 200 floats.
    EXPECT_EQ(span, 200);
    EXPECT_EQ(GetInterleavedChannelOffset(stereo, 0), 0);
    EXPECT_EQ(GetInterleavedChannelOffset(stereo, 1), 1);
    // An index past the last channel gives -1, as does a list that is not interleaved.
    EXPECT_EQ(GetInterleavedChannelOffset(stereo, 2), -1);

    CStreamBuffers planar(2, 100);
    EXPECT_EQ(GetInterleavedBuffer(planar.Streams()), nullptr);
    EXPECT_EQ(GetInterleavedChannelOffset(planar.Streams(), 1), -1);
    CAudioStream same[2] = {CAudioStream(block.data(), 100), CAudioStream(block.data(), 100)};
    // Two streams with the same start and a step of 1 also count as sharing a buffer.
    EXPECT_EQ(GetInterleavedBuffer(CAudioStreams(2, same, false)), block.data());
    EXPECT_EQ(GetInterleavedBuffer(CAudioStreams()), nullptr);
}

TEST(StreamOperations, ABlockOfNoSamplesChangesNoSample)
{
    CStreamBuffers source({{1, 2}});
    CStreamBuffers destination({{5, 6}});
    float ramp = 0.5f;
    CopyAudioStreams(source.Streams(), destination.Streams(), 0);
    AddAudioStreams(source.Streams(), destination.Streams(), 0);
    SilenceAudioStreams(destination.Streams(), 0);
    // True because the ramp of 0.5 has reached neither end; with no samples it does not move
    // either.
    EXPECT_TRUE(
        CrossFadeAudioStreams(source.Streams(), source.Streams(), destination.Streams(), 0, ramp, 0.1f));
    ApplyGainRamp(source.Streams(), destination.Streams(), 0, ramp, 0.1f);
    ApplyGainRampFromEnd(source.Streams(), destination.Streams(), 0, ramp, 0.1f);
    EXPECT_EQ(ramp, 0.5f);
    EXPECT_EQ(destination.Samples(0), std::vector<float>({5, 6}));
    // Silencing zero samples must not raise the flag, since the old samples are still there.
    EXPECT_FALSE(destination.Stream(0).IsSilent());
}

TEST(StreamOperations, AllocateNothing)
{
    CStreamBuffers a(2, 256, 0.5f);
    CStreamBuffers b(2, 256, 0.25f);
    CStreamBuffers out(2, 256);
    CEmptyStreams silence(2, 256);
    CDynamicAudioStream dynamic;
    // Sized before counting starts, so that its buffer does not count as an allocation of the
    // copy.
    dynamic.SetLength(256);
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            float ramp = 0.0f;
            // The ramp moves by +0.256, -0.256 and +0.128 in each block until the cross-fade hits
            // 1 in the seventh, so both moving and clamped ramps are covered.
            for (int block = 0; block < 50; ++block)
            {
                CopyAudioStreams(a.Streams(), out.Streams(), 256);
                AddAudioStreams(b.Streams(), out.Streams(), 256);
                CopyAudioStreamsOrSilence(silence, out.Streams(), 256);
                CrossFadeAudioStreams(a.Streams(), b.Streams(), out.Streams(), 256, ramp, 0.001f);
                ApplyGainRamp(a.Streams(), out.Streams(), 256, ramp, -0.001f);
                // In place, on the last 128 samples only.
                ApplyGainRampFromEnd(out.Streams(), out.Streams(), 128, ramp, 0.001f);
                CopyAudioStream(*a.Streams().GetAt(0), dynamic, 256);
                AreAudioStreamsBelowThreshold(out.Streams(), 1e-10f);
                GetAudioStreamsActiveLength(out.Streams(), 1e-10f);
                GetInterleavedBuffer(out.Streams());
                ClearAudioStreams(out.Streams());
            }
        });
    EXPECT_EQ(allocations, 0u);
}
} // namespace
