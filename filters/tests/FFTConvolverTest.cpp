/*
 * Compares the convolver's output with a directly computed convolution, with the response itself,
 * and with a second convolver that takes over its state. The state tests stop the input in the
 * middle of a block, because the convolver then holds a partly filled block besides its past ones.
 * A convolver without a usable response still has to write its output, as zeros.
 */
#include "filters/fftconvolver/FFTConvolver.h"
#include "filters/tests/ConvolutionReference.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>

using fftconvolver::FFTConvolver;
using namespace Orvik::Audio::DSP::Tests;

namespace
{
// Returns the smallest power of two that is not below blockSize, so 1 stays 1, 7 gives 8, 480
// gives 512 and 512 stays 512. The response lengths in the main test are chosen around this value.
std::size_t RoundedBlock(std::size_t blockSize)
{
    std::size_t b = 1;
    while (b < blockSize)
    {
        b *= 2;
    }
    return b;
}
} // namespace

TEST(FFTConvolver, RefusesOnlyAZeroBlockSizeAndStaysSilentWhenEmpty)
{
    const std::vector<float> h = RandomSignal(100, 1);
    const std::vector<float> x = RandomSignal(50, 2);
    FFTConvolver convolver;
    // The ones make silence observable: a Process that returned without writing would leave them
    // in place.
    std::vector<float> y(50, 1.0f);
    convolver.Process(x.data(), y.data(), y.size());
    EXPECT_EQ(std::vector<float>(50, 0.0f), y);

    EXPECT_FALSE(convolver.Init(0, h.data(), h.size()));
    std::fill(y.begin(), y.end(), 1.0f);
    convolver.Process(x.data(), y.data(), y.size());
    EXPECT_EQ(std::vector<float>(50, 0.0f), y);

    // An empty response is accepted, unlike a zero block size, yet the output is silent in both
    // cases.
    EXPECT_TRUE(convolver.Init(16, h.data(), 0));
    std::fill(y.begin(), y.end(), 1.0f);
    convolver.Process(x.data(), y.data(), y.size());
    EXPECT_EQ(std::vector<float>(50, 0.0f), y);
}

// The output equals the direct convolution for every partitioning of the
// impulse response and every way of cutting the input into calls.
TEST(FFTConvolver, EqualsTheDirectConvolutionWithinABoundRelativeToTheResponse)
{
    for (std::size_t blockSize : {1, 7, 64, 480, 512, 1024})
    {
        // For block size 7, t is 8 and the lengths tried are 0, 1, 7, 8, 9, 16, 17 and 57, which
        // fall just below, on and just above the partition borders.
        const std::size_t t = RoundedBlock(blockSize);
        for (std::size_t irLength :
             {std::size_t{0}, std::size_t{1}, t - 1, t, t + 1, 2 * t, 2 * t + 1, 5 * t + 17})
        {
            const std::vector<float> h = RandomSignal(irLength, static_cast<unsigned>(irLength + 3));
            // The input outlasts the response by four rounded blocks and 50 samples, so every
            // response sample contributes before the signal ends.
            const std::vector<float> x =
                RandomSignal(irLength + 4 * t + 50, static_cast<unsigned>(blockSize));
            const std::vector<double> expected = DirectConvolution(x, h, 0, x.size());
            // The allowance grows with the response's magnitudes. The floor of 1.0 keeps it at
            // 1e-6 for the empty response, whose sum is 0.
            const double bound = 1e-6 * std::max(1.0, SumOfMagnitudes(h));
            for (CallPattern pattern :
                 {CallPattern::Constant, CallPattern::Random, CallPattern::LongerThanBlock})
            {
                const std::vector<std::size_t> calls = CallLengths(pattern, blockSize, x.size(), 9);
                for (bool inPlace : {false, true})
                {
                    FFTConvolver convolver;
                    ASSERT_TRUE(convolver.Init(blockSize, h.data(), h.size()));
                    const std::vector<float> y = RunInCalls(convolver, x, calls, inPlace);
                    ASSERT_LE(MaxError(y, 0, expected), bound)
                        << "block " << blockSize << " ir " << irLength << " pattern "
                        << static_cast<int>(pattern) << (inPlace ? " in place" : "");
                }
            }
        }
    }
}

TEST(FFTConvolver, ReadsTheResponseWithItsStride)
{
    const std::vector<float> interleaved = RandomSignal(2 * 300, 4);
    std::vector<float> first;
    for (std::size_t i = 0; i < interleaved.size(); i += 2)
    {
        first.push_back(interleaved[i]);
    }
    const std::vector<float> x = RandomSignal(1000, 5);
    FFTConvolver convolver;
    // The length counts the samples taken, 300, not the 600 floats in the buffer. With stride 2
    // they are indices 0, 2 and so on up to 598.
    ASSERT_TRUE(convolver.Init(100, interleaved.data(), 300, 2));
    const std::vector<float> y =
        RunInCalls(convolver, x, CallLengths(CallPattern::Random, 100, x.size(), 2), false);
    EXPECT_LE(MaxError(y, 0, DirectConvolution(x, first, 0, x.size())), 1e-6 * SumOfMagnitudes(first));
}

TEST(FFTConvolver, ClearStateForgetsThePastAndKeepsTheResponse)
{
    const std::vector<float> h = RandomSignal(700, 6);
    const std::vector<float> noise = RandomSignal(1234, 7);
    FFTConvolver convolver;
    ASSERT_TRUE(convolver.Init(64, h.data(), h.size()));
    std::vector<float> scratch(noise.size());
    // 1000 is 15 * 64 + 40, so 40 samples of an unfinished block are pending when the state is
    // cleared.
    convolver.Process(noise.data(), scratch.data(), 1000); // mid-block
    convolver.ClearState();

    std::vector<float> impulse(900, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> y =
        RunInCalls(convolver, impulse, CallLengths(CallPattern::Random, 64, 900, 3), false);
    for (std::size_t i = 0; i < y.size(); ++i)
    {
        // A unit impulse returns the response itself: 700 coefficients, then 200 zeros. Any
        // leftover noise would add to them.
        ASSERT_NEAR(i < h.size() ? h[i] : 0.0f, y[i], 1e-6f) << i;
    }
}

TEST(FFTConvolver, InitFromMidBlockContinuesBitIdentically)
{
    const std::vector<float> h = RandomSignal(2000, 8);
    const std::vector<float> x = RandomSignal(3000, 9);
    FFTConvolver source;
    ASSERT_TRUE(source.Init(128, h.data(), h.size()));
    std::vector<float> head(1000);
    // The source stops after 963 samples, which is 7 * 128 + 67, so the copy has to take over 67
    // samples of a started block as well as the finished ones.
    source.Process(x.data(), head.data(), 1000 - 37);

    FFTConvolver copy;
    copy.InitFrom(source);
    const std::vector<std::size_t> calls = CallLengths(CallPattern::Random, 128, 2000, 4);
    const std::vector<float> rest(x.begin() + 963, x.begin() + 2963);
    const std::vector<float> fromSource = RunInCalls(source, rest, calls, false);
    const std::vector<float> fromCopy = RunInCalls(copy, rest, calls, false);
    // Exact equality is required because both convolvers run the same arithmetic on the same state
    // with the same call lengths.
    EXPECT_EQ(fromSource, fromCopy);
}

TEST(FFTConvolver, ProcessDoesNotAllocate)
{
    const std::vector<float> h = RandomSignal(5000, 10);
    const std::vector<float> x = RandomSignal(4096, 11);
    std::vector<float> y(x.size());
    FFTConvolver convolver;
    ASSERT_TRUE(convolver.Init(256, h.data(), h.size()));
    const std::size_t count = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            std::size_t position = 0;
            // The lengths add up to the 4096 samples of x. They cover a block filled in two calls,
            // a call of exactly one block, and calls spanning several blocks.
            for (std::size_t length : {1, 255, 256, 1000, 7, 2577})
            {
                convolver.Process(x.data() + position, y.data() + position, length);
                position += length;
            }
        });
    EXPECT_EQ(0u, count);
}
