/*
 * Checks the partitioned convolver, and its variant that hands stages to a thread pool, against a
 * chain of references. A direct convolution in double precision judges the in-line convolver
 * within an error bound; the in-line output then judges the background one bit for bit. Signals
 * are seeded and cut into calls of varying length, since results must not depend on where calls
 * end. Other tests cover clearing, copying mid-stream, deletion with work under way and
 * allocation. Where a pool is used it is declared before its convolvers, so it is destroyed after
 * them.
 */
#include "filters/convolution/TwoStageFFTConvolver.h"
#include "filters/convolution/CBgFFTConvolver.h"
#include "filters/tests/ConvolutionReference.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>

using fftconvolver::TwoStageFFTConvolver;
using Orvik::Audio::DSP::Filters::CBgFFTConvolver;
using Orvik::System::CWorkerThreadsPool;
using namespace Orvik::Audio::DSP::Tests;

namespace
{
// Scales the allowed error with the response, because rounding errors grow with the sum that makes
// up each output sample. Magnitudes summing to 50 allow 5e-5; the floor of 1 keeps the bound at
// 1e-6 for short, quiet or empty responses.
double Bound(const std::vector<float>& h)
{
    return 1e-6 * std::max(1.0, SumOfMagnitudes(h));
}
} // namespace

TEST(TwoStageFFTConvolver, RefusesAZeroSizeAndStaysSilentWhenEmpty)
{
    const std::vector<float> h = RandomSignal(300, 1);
    const std::vector<float> x = RandomSignal(40, 2);
    // Filled with ones, so the comparison with zeros passes only if Process writes the silence
    // itself and does not just leave the buffer alone.
    std::vector<float> y(40, 1.0f);
    TwoStageFFTConvolver convolver;
    EXPECT_FALSE(convolver.Init(0, 64, h.data(), h.size()));
    EXPECT_FALSE(convolver.Init(16, 0, h.data(), h.size()));
    convolver.Process(x.data(), y.data(), y.size());
    EXPECT_EQ(std::vector<float>(40, 0.0f), y);
    // An empty response is accepted, unlike a zero block size, and still has to give silence.
    EXPECT_TRUE(convolver.Init(16, 64, h.data(), 0));
    std::fill(y.begin(), y.end(), 1.0f);
    convolver.Process(x.data(), y.data(), y.size());
    EXPECT_EQ(std::vector<float>(40, 0.0f), y);
}

// Every stage layout (head only, head and first tail, all three) against the
// direct convolution, however the input is cut into calls.
TEST(TwoStageFFTConvolver, EqualsTheDirectConvolutionWithinABoundRelativeToTheResponse)
{
    for (std::size_t headSize : {1, 7, 64, 480, 512, 1024})
    {
        // Twice the head size rounded up to a power of two: 7 gives 16, 480 and 512 both give
        // 1024.
        const std::size_t t = 2 * std::bit_ceil(headSize);
        // The lengths sit on and just past one and two tail blocks, where a further stage comes
        // into use. For a head of 480 they are 0, 1, 479, 1024, 1025, 2048, 2049 and 5137. With a
        // head of 1, headSize - 1 is 0 and merely repeats the empty response.
        for (std::size_t irLength :
             {std::size_t{0}, std::size_t{1}, headSize - 1, t, t + 1, 2 * t, 2 * t + 1, 5 * t + 17})
        {
            const std::vector<float> h = RandomSignal(irLength, static_cast<unsigned>(irLength + 1));
            // Longer than the response by three tail blocks and 50 samples, so the output also
            // covers the steady state with all of the response in use.
            const std::vector<float> x = RandomSignal(irLength + 3 * t + 50, static_cast<unsigned>(headSize));
            const std::vector<double> expected = DirectConvolution(x, h, 0, x.size());
            for (CallPattern pattern :
                 {CallPattern::Constant, CallPattern::Random, CallPattern::LongerThanBlock})
            {
                const std::size_t callSize = pattern == CallPattern::LongerThanBlock ? t : headSize;
                const std::vector<std::size_t> calls = CallLengths(pattern, callSize, x.size(), 5);
                for (bool inPlace : {false, true})
                {
                    TwoStageFFTConvolver convolver;
                    // The tail size first: the two are taken in either order.
                    ASSERT_TRUE(convolver.Init(t, headSize, h.data(), h.size()));
                    const std::vector<float> y = RunInCalls(convolver, x, calls, inPlace);
                    ASSERT_LE(MaxError(y, 0, expected), Bound(h))
                        << "head " << headSize << " ir " << irLength << " pattern "
                        << static_cast<int>(pattern) << (inPlace ? " in place" : "");
                }
            }
        }
    }
}

TEST(TwoStageFFTConvolver, ReadsTheResponseWithItsStrideWhenHeadAndTailAreEqual)
{
    // Holds 700 frames of two channels. Only the even samples form the expected response, so a
    // stage that ignored the stride would mix in the other channel and miss the bound.
    const std::vector<float> interleaved = RandomSignal(2 * 700, 17);
    std::vector<float> first;
    for (std::size_t i = 0; i < interleaved.size(); i += 2)
    {
        first.push_back(interleaved[i]);
    }
    const std::vector<float> x = RandomSignal(2000, 18);
    TwoStageFFTConvolver convolver;
    // 100 rounds up to the power of two 128, which is also the tail size. The length of 700 counts
    // samples of one channel, not the 1400 floats in the buffer.
    ASSERT_TRUE(convolver.Init(100, 128, interleaved.data(), 700, 2));
    const std::vector<float> y =
        RunInCalls(convolver, x, CallLengths(CallPattern::Random, 100, x.size(), 8), false);
    EXPECT_LE(MaxError(y, 0, DirectConvolution(x, first, 0, x.size())), Bound(first));
}

TEST(TwoStageFFTConvolver, ConvolvesALongResponseCorrectlyOnWindows)
{
    const std::vector<float> h = RandomSignal(200000, 3);
    const std::vector<float> x = RandomSignal(230000, 4);
    for (std::size_t headSize : {64, 480})
    {
        TwoStageFFTConvolver convolver;
        ASSERT_TRUE(convolver.Init(headSize, 8192, h.data(), h.size()));
        const std::vector<float> y =
            RunInCalls(convolver, x, CallLengths(CallPattern::Random, headSize, x.size(), 6), false);
        // Comparing everything directly would take up to 200000 products for each of 230000
        // samples, so only four windows of 300 are checked. The one at 199990 spans the point
        // where the whole response first contributes, at output 199999; the last ends at 229300,
        // still inside the input.
        for (std::size_t first :
             {std::size_t{0}, std::size_t{16000}, std::size_t{199990}, std::size_t{229000}})
        {
            const std::vector<double> expected = DirectConvolution(x, h, first, 300);
            EXPECT_LE(MaxError(y, first, expected), Bound(h)) << "head " << headSize << " window " << first;
        }
    }
}

TEST(TwoStageFFTConvolver, ClearStateThenAnImpulseReproducesTheResponse)
{
    const std::vector<float> h = RandomSignal(1500, 7);
    const std::vector<float> noise = RandomSignal(1000, 8);
    CWorkerThreadsPool pool(1, 0.5f);
    CBgFFTConvolver convolver(pool);
    ASSERT_TRUE(convolver.Init(32, 256, h.data(), h.size()));
    std::vector<float> scratch(noise.size());
    // 777 is three tail blocks of 256 plus 9 samples, and also 24 head blocks of 32 plus 9, so
    // both levels hold a partly filled block when the state is cleared.
    convolver.Process(noise.data(), scratch.data(), 777); // mid-block, background step running
    convolver.ClearState();

    std::vector<float> impulse(2000, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> y =
        RunInCalls(convolver, impulse, CallLengths(CallPattern::Random, 32, 2000, 2), false);
    // An impulse returns the response itself, then zeros from sample 1500 to 1999. Any noise
    // surviving ClearState would be added to these values.
    for (std::size_t i = 0; i < y.size(); ++i)
    {
        ASSERT_NEAR(i < h.size() ? h[i] : 0.0f, y[i], 1e-6f) << i;
    }
}

TEST(TwoStageFFTConvolver, InitFromMidBlockContinuesBitIdentically)
{
    const std::vector<float> h = RandomSignal(3000, 9);
    const std::vector<float> x = RandomSignal(4000, 10);
    TwoStageFFTConvolver source;
    ASSERT_TRUE(source.Init(64, 512, h.data(), h.size()));
    std::vector<float> head(1500);
    source.Process(x.data(), head.data(), 1300);
    // Stops at sample 1341, which is 61 samples into a head block of 64 and 317 into a tail block
    // of 512, so the copy has to take over partly filled buffers at both levels.
    source.Process(x.data() + 1300, head.data() + 1300, 41);

    TwoStageFFTConvolver copy;
    copy.InitFrom(source);
    const std::vector<float> rest(x.begin() + 1341, x.end());
    const std::vector<std::size_t> calls = CallLengths(CallPattern::Random, 64, rest.size(), 3);
    // Both get the same remaining input in the same calls and must agree exactly, without a
    // tolerance; a difference in the copied position or history would show here.
    EXPECT_EQ(RunInCalls(source, rest, calls, false), RunInCalls(copy, rest, calls, false));
}

// The background stages give the output of the same stages run in line, on
// pools without a thread (the owner runs every stage, each counted late), with
// one and with seven; with two levels and with the middle level too.
TEST(TwoStageFFTConvolver, BackgroundStagesGiveTheSameOutputOnAnyPool)
{
    const std::vector<float> h = RandomSignal(5000, 11);
    const std::vector<float> x = RandomSignal(12000, 12);
    const std::vector<std::size_t> calls = CallLengths(CallPattern::Random, 64, x.size(), 4);
    // A tail of 1024 is 16 times the head and brings in the middle level with blocks of 256; a
    // tail of 256 leaves it out.
    for (std::size_t tail : {256, 1024})
    {
        TwoStageFFTConvolver inLine;
        ASSERT_TRUE(inLine.Init(64, tail, h.data(), h.size()));
        const std::vector<float> expected = RunInCalls(inLine, x, calls, false);
        ASSERT_LE(MaxError(expected, 0, DirectConvolution(x, h, 0, x.size())), Bound(h));

        for (int workers : {0, 1, 7})
        {
            CWorkerThreadsPool pool(workers, 0.5f);
            // The counter belongs to the class and keeps earlier counts, so only its growth from
            // here on is compared.
            const std::uint64_t late = CBgFFTConvolver::GetLateStageCount();
            // Several convolvers share the pool, as the channels of a filter do.
            std::vector<std::unique_ptr<CBgFFTConvolver>> convolvers;
            for (int c = 0; c < 3; ++c)
            {
                convolvers.push_back(std::make_unique<CBgFFTConvolver>(pool));
                ASSERT_TRUE(convolvers.back()->Init(64, tail, h.data(), h.size()));
            }
            std::vector<std::vector<float>> outputs(convolvers.size(), std::vector<float>(x.size()));
            std::size_t position = 0;
            for (std::size_t length : calls)
            {
                // The convolvers take turns on each call, so their stages compete for the pool
                // while the stream is still running.
                for (std::size_t c = 0; c < convolvers.size(); ++c)
                {
                    convolvers[c]->Process(x.data() + position, outputs[c].data() + position, length);
                }
                position += length;
            }
            for (const auto& output : outputs)
            {
                EXPECT_EQ(expected, output) << workers << " workers, tail " << tail;
            }
            // Only a pool without threads gives a predictable count; with workers, lateness
            // depends on scheduling.
            if (workers == 0)
            {
                // Every started stage but the last of each convolver and level.
                const std::uint64_t stages =
                    (x.size() / tail - 1) + (tail >= 16 * 64 ? x.size() / (4 * 64) - 1 : 0);
                // With a tail of 256, 12000 / 256 - 1 = 45 stages for each convolver, 135 in all.
                // With 1024 it is 10 tail and 45 middle stages, 165 in all.
                EXPECT_EQ(3 * stages, CBgFFTConvolver::GetLateStageCount() - late) << "tail " << tail;
            }
        }
    }
}

TEST(TwoStageFFTConvolver, DeletingWhileTheBackgroundStepRunsIsSafe)
{
    const std::vector<float> h = RandomSignal(50000, 13);
    // One tail block of 4096 plus 100 samples, so the boundary is crossed exactly once and Process
    // returns soon after.
    const std::vector<float> x = RandomSignal(4096 + 100, 14);
    CWorkerThreadsPool pool(7, 0.5f);
    for (int round = 0; round < 5; ++round)
    {
        auto convolver = std::make_unique<CBgFFTConvolver>(pool);
        ASSERT_TRUE(convolver->Init(128, 4096, h.data(), h.size()));
        std::vector<float> y(x.size());
        // Crossing the tail block boundary starts the background step.
        convolver->Process(x.data(), y.data(), x.size());
        // Destroys the convolver while its step may still be queued or running on the pool, which
        // lives on into the next round. Nothing is compared afterwards: a failure would appear as
        // a crash, a hang or a sanitizer report.
        convolver.reset();
    }
}

TEST(TwoStageFFTConvolver, ProcessDoesNotAllocate)
{
    const std::vector<float> h = RandomSignal(20000, 15);
    const std::vector<float> x = RandomSignal(16384, 16);
    std::vector<float> y(x.size());
    CWorkerThreadsPool pool(1, 0.5f);
    CBgFFTConvolver convolver(pool);
    // Head, middle level and tail.
    ASSERT_TRUE(convolver.Init(64, 1024, h.data(), h.size()));
    const std::size_t count = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            std::size_t position = 0;
            // The first two calls end exactly on a middle block boundary at 256, the third on the
            // next at 512. The longer ones cross several tail boundaries within one call, such as
            // 1024, 2048 and 3072 in the call of 3000. The total of 7519 stays inside the buffers.
            for (std::size_t length : {1, 255, 256, 3000, 7, 4000})
            {
                convolver.Process(x.data() + position, y.data() + position, length);
                position += length;
            }
        });
    EXPECT_EQ(0u, count);
}
