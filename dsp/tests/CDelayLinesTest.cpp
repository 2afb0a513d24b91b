/*
 * Checks ring buffers and the delay lines that work with them. The ring tests look at size
 * rounding, at copies, and at what remains when a resize fails. The delay line tests prepare the
 * rings, set delays, and send blocks through Process, Write or ProcessSilent, comparing the output
 * with hand-computed samples. Position and history carry over from one call to the next, so the
 * order of the calls decides each expected value.
 */
#include "dsp/CDelayLines.h"
#include "dsp/CEmptyStreams.h"
#include "dsp/TCircularBuffer.h"
#include "dsp/tests/StreamBuffers.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CStreamBuffers;
using Orvik::Core::TCircularBuffer;
using Orvik::TestSupport::CAllocationCounter;

// Every sample gets a different value, so an output sample tells which input position it came
// from.
std::vector<float> Ramp(int length, float first = 1.0f)
{
    std::vector<float> ramp(length);
    std::iota(ramp.begin(), ramp.end(), first);
    return ramp;
}

TEST(CircularBuffer, SizesArePowersOfTwoOfAtLeastTwoExceptForZero)
{
    const std::pair<int, int> cases[] = {{0, 1},     {1, 2},      {2, 2},      {3, 4},
                                         {512, 512}, {513, 1024}, {1000, 1024}};
    for (const auto& [request, size] : cases)
    {
        TCircularBuffer<float> ring(request);
        EXPECT_EQ(ring.size, size) << request;
        EXPECT_EQ(ring.GetCount(), size);
        // With a power of two, masking an index wraps it without a division: in a ring of 1024,
        // 1024 & 1023 gives 0. A ring of size 1 has mask 0, so any index lands on its single
        // element.
        EXPECT_EQ(ring.mask, size - 1);
    }
}

TEST(CircularBuffer, KeepsItsStorageWhenTheSizeStaysAndACopyHasItsOwn)
{
    TCircularBuffer<double> ring(5);
    const double* storage = ring.data;
    // 5 and 7 both round up to 8, so there is nothing to reallocate.
    ring.SetCount(7);
    EXPECT_EQ(ring.data, storage);
    ring.Clear();
    ring.data[3] = 2.5;
    ring.position = 3;
    const TCircularBuffer<double> copy(ring);
    EXPECT_NE(copy.data, ring.data);
    EXPECT_EQ(copy.data[3], 2.5);
    EXPECT_EQ(copy.position, 3);
    EXPECT_EQ(copy.size, 8);
}

// Storage a ring of numbers grows into holds zeros from the start, so the
// delay lines need not write it before use; the position starts over.
TEST(CircularBuffer, NumbersGrowIntoZerosFromPositionZero)
{
    TCircularBuffer<float> ring(8);
    ring.Clear();
    // A nonzero sample and position before the growth show that neither is carried into the larger
    // ring.
    ring.data[3] = 1.5f;
    ring.position = 3;
    ring.SetCount(1 << 20);
    EXPECT_EQ(ring.position, 0);
    for (int k = 0; k < ring.size; ++k)
    {
        // Stops at the first wrong element instead of reporting up to a million of them.
        ASSERT_EQ(ring.data[k], 0.0f) << k;
    }
}

// A value whose construction throws once armed: an allocation that fails.
struct CThrowingValue
{
    // Shared by all instances, so the test has to switch it off again, or later constructions
    // would throw too.
    static inline bool armed = false;
    CThrowingValue()
    {
        if (armed)
        {
            throw std::bad_alloc();
        }
    }
    float value = 0.0f;
};

TEST(CircularBuffer, ASizeThatFailsLeavesTheRingAsItWas)
{
    TCircularBuffer<float> ring(8);
    ring.Clear();
    ring.data[5] = 1.5f;
    const float* storage = ring.data;
    // The largest power of two an int can hold is 1 << 30. One more would have to round up to 1 <<
    // 31, so the request must be refused before the ring changes.
    for (const int request : {(1 << 30) + 1, INT_MAX})
    {
        EXPECT_THROW(ring.SetCount(request), std::length_error) << request;
        EXPECT_EQ(ring.data, storage);
        EXPECT_EQ(ring.size, 8);
        EXPECT_EQ(ring.mask, 7);
        EXPECT_EQ(ring.data[5], 1.5f);
    }

    TCircularBuffer<CThrowingValue> values(4);
    values.data[2].value = 2.5f;
    // Armed only once the first ring exists, so the throw comes from building the larger one. The
    // old values survive only if the new storage is complete before the old is released.
    CThrowingValue::armed = true;
    EXPECT_THROW(values.SetCount(64), std::bad_alloc);
    CThrowingValue::armed = false;
    EXPECT_EQ(values.size, 4);
    EXPECT_EQ(values.data[2].value, 2.5f);
}

class DelayLines : public ::testing::Test
{
protected:
    // Runs one block of input through the lines in place and returns it.
    std::vector<float> Run(CDelayLines& lines, std::vector<float> input)
    {
        CStreamBuffers streams({std::move(input)});
        // Input and output are the same streams, so a sample has to be read before its place is
        // overwritten.
        lines.Process(&streams.Streams(), &streams.Streams(), streams.Stream(0).length);
        return streams.Samples(0);
    }
};

TEST_F(DelayLines, DelayByWholeSamplesInPlace)
{
    CDelayLines lines(1);
    lines.Prepare(8, -1);
    lines.SetDelay(3);
    EXPECT_EQ(Run(lines, {1, 2, 3, 4, 5}), std::vector<float>({0, 0, 0, 1, 2}));
    // An empty block must not move the position: the next one continues with 3 and 4, just where
    // the first left off.
    EXPECT_EQ(Run(lines, {}), std::vector<float>());
    EXPECT_EQ(Run(lines, {6, 7}), std::vector<float>({3, 4}));
}

TEST_F(DelayLines, ADelayAsLongAsTheRingStillDelaysByExactlyThatMuch)
{
    CDelayLines lines(1);
    lines.Prepare(512, 1);
    // A delay equal to the ring size makes the read and write places coincide. The old sample must
    // be read before the new one is stored, otherwise the delay would turn into 0.
    lines.SetDelay(512);
    const std::vector<float> first = Run(lines, Ramp(512));
    EXPECT_EQ(first, std::vector<float>(512, 0.0f));
    EXPECT_EQ(Run(lines, Ramp(512, 1000)), Ramp(512));
}

TEST_F(DelayLines, AShorterDelayKeepsPlayingTheStoredHistory)
{
    CDelayLines lines(1);
    lines.Prepare(128, 1);
    lines.SetDelay(100);
    Run(lines, Ramp(200));
    // Changing the delay moves only the reading place. The inputs of the last 50 samples are still
    // in the ring, so sound continues without a gap of zeros.
    lines.SetChannelDelay(0, 50);
    const std::vector<float> output = Run(lines, Ramp(4, 201));
    // Sample 200 + k now reads the input written 50 samples earlier.
    EXPECT_EQ(output, std::vector<float>({151, 152, 153, 154}));
}

TEST_F(DelayLines, SilenceKeepsSoundingForTheBlocksThatCoverTheLargestDelay)
{
    CDelayLines lines(2);
    lines.Prepare(128, 2);
    lines.SetDelay(10);
    lines.SetChannelDelay(1, 100);
    CStreamBuffers input(2, 64, 1.0f);
    CStreamBuffers output(2, 64);
    lines.Process(&input.Streams(), &output.Streams(), 64);
    // Channel 1 plays its 64 ones at samples 100 to 163. This block covers samples 64 to 127, so
    // the first one appears at index 100 - 64 = 36.
    EXPECT_TRUE(lines.ProcessSilent(&output.Streams(), 64));
    EXPECT_EQ(output.Samples(1)[35], 0.0f);
    EXPECT_EQ(output.Samples(1)[36], 1.0f);
    // The ones last until sample 163, inside this block of 128 to 191. Before it only 64 silent
    // samples had gone in, fewer than the largest delay of 100; before the next there are 128, so
    // that one reports silence.
    EXPECT_TRUE(lines.ProcessSilent(&output.Streams(), 64));
    EXPECT_FALSE(lines.ProcessSilent(&output.Streams(), 64));
    EXPECT_FALSE(lines.ProcessSilent(&output.Streams(), 64));
    EXPECT_FALSE(lines.ProcessSilent(nullptr, 64));
}

TEST_F(DelayLines, WithoutDelayASilentInputOfTheFullLengthOnlyMarksTheOutputSilent)
{
    CDelayLines lines(2);
    lines.Prepare(16, 2);
    CStreamBuffers input(1, 8);
    // Set on the field directly, so the input counts as silent from its flag.
    input.Stream(0).silent = true;
    CStreamBuffers output(3, 8, 3.0f);
    lines.Process(&input.Streams(), &output.Streams(), 8);
    EXPECT_TRUE(output.Stream(0).IsSilent());
    // The second channel had no input: silent. The third has no line: untouched.
    EXPECT_TRUE(output.Stream(1).IsSilent());
    EXPECT_FALSE(output.Stream(2).IsSilent());
    EXPECT_EQ(output.Samples(2)[0], 3.0f);
}

TEST_F(DelayLines, WritingStoresInputWithoutOutputAndAResetForgetsIt)
{
    CDelayLines lines(1);
    lines.Prepare(4, 1);
    lines.SetDelay(2);
    CStreamBuffers input({{7, 8}});
    // Writing moves the position on by two without producing output, so with a delay of 2 the next
    // block begins with exactly these samples.
    lines.Write(&input.Streams(), 2);
    EXPECT_EQ(Run(lines, {0, 0, 0}), std::vector<float>({7, 8, 0}));
    // Leaves 5 and 6 waiting in the line. Without the reset they would be the next two outputs.
    Run(lines, {5, 6});
    lines.Reset();
    EXPECT_EQ(Run(lines, {0, 0}), std::vector<float>({0, 0}));
}

TEST_F(DelayLines, WithoutInputsSilenceIsPushedThrough)
{
    CDelayLines lines(1);
    lines.Prepare(4, 1);
    lines.SetDelay(1);
    Run(lines, {9});
    CStreamBuffers output(1, 2, 5.0f);
    // Null inputs count as silence: the stored 9 still comes out, followed by a zero, and the old
    // fives are overwritten.
    lines.Process(nullptr, &output.Streams(), 2);
    EXPECT_EQ(output.Samples(0), std::vector<float>({9, 0}));
}

TEST_F(DelayLines, TheContextFormsUseTheBlocksStreamsAndLength)
{
    CDelayLines lines(1);
    lines.Prepare(4, 1);
    lines.SetDelay(1);
    CStreamBuffers input({{1, 2, 3}});
    CStreamBuffers output(1, 3, 5.0f);
    ProcessContext context;
    context.inputs = &input.Streams();
    context.outputs = &output.Streams();
    // One less than the streams' length, so the third output sample must keep its 5.
    context.samples = 2;
    lines.Write(context);
    // The write stored 1 and 2, so with a delay of 1 the first output is the 2 written last, and
    // the second is the 1 just processed.
    lines.Process(context);
    EXPECT_EQ(output.Samples(0), std::vector<float>({2, 1, 5}));
    // The last input processed was 2, which comes out first; then the silence follows.
    EXPECT_TRUE(lines.ProcessSilent(context));
    EXPECT_EQ(output.Samples(0), std::vector<float>({2, 0, 5}));
}

TEST_F(DelayLines, AChannelCountChangeKeepsTheFirstLines)
{
    CDelayLines lines(1);
    lines.Prepare(8, 1);
    lines.SetDelay(4);
    lines.SetChannelCount(3);
    EXPECT_EQ(lines.GetChannelCount(), 3);
    EXPECT_EQ(lines.GetChannelDelay(0), 4);
    EXPECT_EQ(lines.GetChannelDelay(2), 0);
    // Channel 7 does not exist among the three lines, and the call must simply have no effect. The
    // negative delay on the next line ends up as 0.
    lines.SetChannelDelay(7, 5);
    lines.SetChannelDelay(1, -3);
    EXPECT_EQ(lines.GetChannelDelay(1), 0);
}

// Rings a larger Prepare made are remade at the size of a smaller one, before
// channels are added: the lines as allocated keep to the last maximum delay.
TEST_F(DelayLines, APrepareRemakesRingsLargerThanItsMaximum)
{
    CDelayLines lines;
    lines.Prepare(1 << 16, 2);
    lines.SetDelay(3);
    // 1000 rounds up to 1024, far below the 65536 the first call needed, so the two existing rings
    // must shrink along with the two added ones.
    lines.Prepare(1000, 4);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(lines.GetRingSize(channel), 1024) << channel;
    lines.SetDelay(3);
    EXPECT_EQ(Run(lines, Ramp(5)), std::vector<float>({0, 0, 0, 1, 2})) << "a remade ring holds zeros";
}

TEST_F(DelayLines, DelaysWithinThePreparedSizeAllocateNothing)
{
    CDelayLines lines(2);
    lines.Prepare(1000, 2);
    CStreamBuffers input(2, 256, 0.5f);
    CStreamBuffers output(2, 256);
    // Built before the measurement because creating the streams may itself allocate.
    CEmptyStreams silence(2, 256);
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int block = 0; block < 40; ++block)
            {
                // The delays reach 39 * 25 = 975 here and run from 1000 down to 961 on the second
                // channel, so both stay within the prepared maximum.
                lines.SetDelay(block * 25);
                lines.SetChannelDelay(1, 1000 - block);
                lines.Process(&input.Streams(), &output.Streams(), 256);
                lines.Write(&input.Streams(), 256);
                lines.ProcessSilent(&output.Streams(), 256);
                // Sends flagged silence as well, so the handling of silent inputs is measured
                // along with that of sounding ones.
                lines.Process(&silence, &output.Streams(), 256);
            }
        });
    EXPECT_EQ(allocations, 0u);
}
} // namespace
