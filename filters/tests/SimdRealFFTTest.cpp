#include "filters/fftconvolver/SimdRealFFT.h"
#include "filters/tests/ConvolutionReference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

using audiofft::SimdRealFFT;
using namespace audiofft::simd;
using Orvik::Audio::DSP::Tests::RandomSignal;

namespace
{
struct KernelSet
{
    const char* name;
    Kernels kernels;
};

// Both instruction sets where the processor has them.
std::vector<KernelSet> KernelSets()
{
    std::vector<KernelSet> sets{{"sse2", Sse2Kernels()}};
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
    {
        sets.push_back({"avx2", Avx2Kernels()});
    }
    return sets;
}

// A single-precision transform errs by about the rounding unit times the
// number of passes times the signal's norm, in every bin.
double TransformErrorBound(const std::vector<float>& x)
{
    double energy = 0.0;
    for (float v : x)
    {
        energy += static_cast<double>(v) * v;
    }
    const double passes = std::bit_width(x.size());
    return 4.0 * 6e-8 * passes * std::sqrt(energy) + 1e-30;
}
} // namespace

TEST(SimdRealFFT, MatchesADirectDftOnEveryInstructionSetAndSize)
{
    for (const KernelSet& set : KernelSets())
    {
        for (std::size_t n = 2; n <= 4096; n *= 2)
        {
            const std::vector<float> x = RandomSignal(n, static_cast<unsigned>(n) + 11);
            SimdRealFFT fft(set.kernels);
            fft.Init(n);
            std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
            fft.Fft(x.data(), re.data(), im.data());
            double worst = 0.0;
            for (std::size_t k = 0; k <= n / 2; ++k)
            {
                double expectedRe = 0.0, expectedIm = 0.0;
                for (std::size_t j = 0; j < n; ++j)
                {
                    const double angle =
                        2.0 * std::numbers::pi * static_cast<double>(j * k % n) / static_cast<double>(n);
                    expectedRe += x[j] * std::cos(angle);
                    expectedIm -= x[j] * std::sin(angle);
                }
                worst = std::max(worst, std::hypot(expectedRe - re[k], expectedIm - im[k]));
            }
            EXPECT_LE(worst, TransformErrorBound(x)) << set.name << " n=" << n;
        }
    }
}

TEST(SimdRealFFT, InverseUndoesTheForwardAndIgnoresTheEdgeImaginaryParts)
{
    for (const KernelSet& set : KernelSets())
    {
        for (std::size_t n = 2; n <= 65536; n *= 2)
        {
            const std::vector<float> x = RandomSignal(n, 5);
            SimdRealFFT fft(set.kernels);
            fft.Init(n);
            std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
            fft.Fft(x.data(), re.data(), im.data());
            im[0] = 123.0f;
            im[n / 2] = -5.0f;
            std::vector<float> y(n);
            fft.Ifft(y.data(), re.data(), im.data());
            double worst = 0.0;
            for (std::size_t j = 0; j < n; ++j)
            {
                worst = std::max(worst, std::abs(static_cast<double>(x[j]) - y[j]));
            }
            EXPECT_LE(worst, 2.0 * 6e-8 * std::bit_width(n) * 4.0) << set.name << " n=" << n;
        }
    }
}

TEST(SimdRealFFT, ResizingRebuildsTheTables)
{
    const std::vector<float> x = RandomSignal(64, 3);
    SimdRealFFT reference;
    reference.Init(64);
    std::vector<float> expectedRe(33), expectedIm(33), re(33), im(33);
    reference.Fft(x.data(), expectedRe.data(), expectedIm.data());
    SimdRealFFT fft;
    fft.Init(64);
    fft.Init(0);
    fft.Init(16);
    fft.Init(64);
    fft.Fft(x.data(), re.data(), im.data());
    EXPECT_EQ(expectedRe, re);
    EXPECT_EQ(expectedIm, im);
}

TEST(SimdKernels, MultiplyAccumulateAddsTheComplexProductsUpToAnOddEnd)
{
    const std::size_t size = 37;
    const std::vector<float> aRe = RandomSignal(size, 1), aIm = RandomSignal(size, 2);
    const std::vector<float> bRe = RandomSignal(size, 3), bIm = RandomSignal(size, 4);
    for (const KernelSet& set : KernelSets())
    {
        std::vector<float> rRe = RandomSignal(size, 5), rIm = RandomSignal(size, 6);
        const std::vector<float> startRe = rRe, startIm = rIm;
        set.kernels.multiplyAccumulate(rRe.data(), rIm.data(), aRe.data(), aIm.data(), bRe.data(), bIm.data(),
                                       size);
        for (std::size_t i = 0; i < size; ++i)
        {
            const double re =
                startRe[i] + static_cast<double>(aRe[i]) * bRe[i] - static_cast<double>(aIm[i]) * bIm[i];
            const double im =
                startIm[i] + static_cast<double>(aRe[i]) * bIm[i] + static_cast<double>(aIm[i]) * bRe[i];
            ASSERT_NEAR(re, rRe[i], 1e-6) << set.name << " " << i;
            ASSERT_NEAR(im, rIm[i], 1e-6) << set.name << " " << i;
        }
    }
}
