/*
 * Runs CConvolverProcessCommand on small hand-made streams, without a filter around it. The tests
 * cover convolution across successive commands that share one convolver, constant input, a missing
 * convolver, outputs it has to leave untouched, and default-made commands in a growing vector. The
 * convolver holds the history between commands, so the order of execution matters.
 */
#include "filters/convolution/CConvolverProcessCommand.h"
#include "filters/convolution/TwoStageFFTConvolver.h"
#include "filters/tests/ConvolutionReference.h"

#include "dsp/CAudioStream.h"
#include "dsp/CEmptyStream.h"

#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TEqualOperatorCopier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using fftconvolver::TwoStageFFTConvolver;
using Orvik::Audio::DSP::CAudioStream;
using Orvik::Audio::DSP::CEmptyStream;
using Orvik::Audio::DSP::Filters::CConvolverProcessCommand;
using namespace Orvik::Audio::DSP::Tests;

// Within the rounding of the transforms.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // Ends the helper on a size mismatch, before the loop could index past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << i;
    }
}

TEST(ConvolverProcessCommand, ConvolvesOneChannelBlockByBlock)
{
    const std::vector<float> ir = RandomSignal(300, 1);
    const std::vector<float> x = RandomSignal(640, 2);
    TwoStageFFTConvolver convolver;
    ASSERT_TRUE(convolver.Init(16, 64, ir.data(), ir.size()));
    std::vector<float> y(x.size(), 7.0f);
    // 40 is no multiple of the head block of 16 (two blocks and 8 samples), so calls end inside a
    // block and the convolver must carry the partial block over.
    for (std::size_t start = 0; start < x.size(); start += 40)
    {
        CAudioStream input(const_cast<float*>(x.data()) + start, 40);
        CAudioStream output(y.data() + start, 40);
        // Set beforehand so that the check after Execute proves the command clears the flag.
        output.silent = true;
        CConvolverProcessCommand command(&input, &output, &convolver, 40);
        command.Execute();
        EXPECT_FALSE(output.IsSilent());
    }
    const std::vector<double> expected = DirectConvolution(x, ir, 0, x.size());
    // The input lies within [-1, 1], so the output, and with it the rounding error, scales with
    // this sum.
    const double tolerance = 1e-5 * SumOfMagnitudes(ir);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_NEAR(y[i], expected[i], tolerance) << i;
    }
}

TEST(ConvolverProcessCommand, ConstantInputIsSilenceAndNoConvolverPassesDry)
{
    const std::vector<float> ir = {1.0f, 0.5f};
    TwoStageFFTConvolver convolver;
    ASSERT_TRUE(convolver.Init(4, 8, ir.data(), ir.size()));
    std::vector<float> impulse = {1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<float> y(4, 9.0f);
    CAudioStream input(impulse.data(), 4);
    CAudioStream output(y.data(), 4);
    CConvolverProcessCommand(&input, &output, &convolver, 4).Execute();
    ExpectNear(y, {1.0f, 0.5f, 0.0f, 0.0f});

    // A constant value counts as silence, not as a run of 0.75.
    CEmptyStream constant(4, 0.75f);
    // The previous block ended in zeros and the response reaches back one sample, so no tail
    // carries over. Convolving a run of 0.75 would give 0.75 and then 1.125.
    std::fill(y.begin(), y.end(), 9.0f);
    CConvolverProcessCommand(&constant, &output, &convolver, 4).Execute();
    ExpectNear(y, {0.0f, 0.0f, 0.0f, 0.0f});

    impulse = {0.0f, 0.0f, 3.0f, 0.0f};
    CAudioStream dry(impulse.data(), 4);
    // Without a convolver the samples are copied, not transformed, so the comparison can be exact.
    CConvolverProcessCommand(&dry, &output, nullptr, 4).Execute();
    EXPECT_EQ(y, impulse);
}

TEST(ConvolverProcessCommand, StreamsTheConvolverCannotUseAreLeftAlone)
{
    const std::vector<float> ir = {1.0f};
    TwoStageFFTConvolver convolver;
    ASSERT_TRUE(convolver.Init(4, 8, ir.data(), ir.size()));
    std::vector<float> in(8, 1.0f);
    std::vector<float> out(8, 9.0f);
    CAudioStream plain(in.data(), 4);
    // Four samples in steps of 2 span all eight floats of out, so a write to any of them breaks
    // the comparison with 9 below.
    CAudioStream interleaved(out.data(), 4, 0, 2);
    CConvolverProcessCommand(&plain, &interleaved, &convolver, 4).Execute();
    CEmptyStream constantOutput(4);
    CConvolverProcessCommand(&plain, &constantOutput, &convolver, 4).Execute();
    CConvolverProcessCommand(&plain, nullptr, &convolver, 4).Execute();
    EXPECT_EQ(out, std::vector<float>(8, 9.0f));
    EXPECT_EQ(constantOutput.value, 0.0f);
}

TEST(ConvolverProcessCommand, AVectorOfCommandsKeepsItsEntriesWhenItGrows)
{
    Orvik::Core::TDynamicVector<CConvolverProcessCommand, Orvik::Core::CStepGrowthStrategy,
                                Orvik::Core::TEqualOperatorCopier>
        commands;
    commands.SetSize(1, false);
    commands.GetData()[0].samples = 64;
    // Growing must carry the first entry over and give the new ones zero samples and null
    // pointers.
    commands.SetSize(3, false);
    EXPECT_EQ(commands.GetData()[0].samples, 64);
    EXPECT_EQ(commands.GetData()[2].samples, 0);
    EXPECT_EQ(commands.GetData()[2].input, nullptr);
    // Passes if Execute returns without using the null input.
    commands.GetData()[2].Execute();
}
} // namespace
