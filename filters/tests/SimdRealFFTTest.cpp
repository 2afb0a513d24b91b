/*
 * Checks a real-input FFT and the complex multiply kernels beside it, on each instruction set the
 * processor offers. The forward transform is held against a direct DFT summed in double precision,
 * the inverse against the signal that went in, and re-initialisation against a fresh object. The
 * accumulate kernel is compared with double arithmetic and then serves as the reference for the
 * summing kernel, so a failure in the former casts doubt on the latter's result. Inputs are seeded
 * random signals, which keeps failures repeatable.
 */
#include "filters/fftconvolver/SimdRealFFT.h"
#include "filters/tests/ConvolutionReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using audiofft::SimdRealFFT;
using namespace audiofft::simd;
using Orvik::Audio::DSP::Tests::RandomSignal;

namespace
{
struct KernelSet
{
    // Printed in failure messages, since one test body runs for several sets.
    const char* name;
    Kernels kernels;
};

// Both instruction sets where the processor has them.
std::vector<KernelSet> KernelSets()
{
    // SSE2 goes in unconditionally, so loops over the sets run at least once and cannot pass by
    // being empty.
    std::vector<KernelSet> sets{{"sse2", Sse2Kernels()}};
    // Both flags are needed before the wider kernels may run: an unsupported instruction would
    // kill the test process instead of failing a check.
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
    // For a power of two this is log2(n) + 1, so 2 gives 2 and 4096 gives 13.
    const double passes = std::bit_width(x.size());
    // 6e-8 is roughly 2^-24, the float rounding unit, and 4 is headroom. The tiny addend keeps the
    // bound above zero for an all-zero signal.
    return 4.0 * 6e-8 * passes * std::sqrt(energy) + 1e-30;
}
} // namespace

TEST(SimdRealFFT, MatchesADirectDftOnEveryInstructionSetAndSize)
{
    for (const KernelSet& set : KernelSets())
    {
        // The direct DFT costs about n * n / 2 sine and cosine pairs, over 8 million at 4096,
        // which is why the sizes stop earlier here than in the round trip below.
        for (std::size_t n = 2; n <= 4096; n *= 2)
        {
            const std::vector<float> x = RandomSignal(n, static_cast<unsigned>(n) + 11);
            SimdRealFFT fft(set.kernels);
            fft.Init(n);
            // The spectrum of n real samples is fixed by bins 0 to n/2; at n = 2 that leaves just
            // the two edge bins.
            std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
            fft.Fft(x.data(), re.data(), im.data());
            double worst = 0.0;
            for (std::size_t k = 0; k <= n / 2; ++k)
            {
                double expectedRe = 0.0, expectedIm = 0.0;
                for (std::size_t j = 0; j < n; ++j)
                {
                    // Reducing j * k modulo n as an integer keeps the angle below one turn, so the
                    // reference loses no accuracy to large arguments. With n = 4096, j = 4095 and
                    // k = 2048 the remainder is 2048, an angle of exactly half a turn.
                    const double angle =
                        2.0 * std::numbers::pi * static_cast<double>(j * k % n) / static_cast<double>(n);
                    expectedRe += x[j] * std::cos(angle);
                    // The minus sign fixes the forward convention, exp(-i * angle); a transform
                    // with the opposite sign would fail here.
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
            // Bins 0 and n/2 of a real signal have no imaginary part. Junk is written there after
            // the forward transform, so an inverse that read either value would miss the
            // tolerance.
            im[0] = 123.0f;
            im[n / 2] = -5.0f;
            std::vector<float> y(n);
            fft.Ifft(y.data(), re.data(), im.data());
            double worst = 0.0;
            for (std::size_t j = 0; j < n; ++j)
            {
                // The comparison applies no factor, so the inverse itself has to include the
                // division by n.
                worst = std::max(worst, std::abs(static_cast<double>(x[j]) - y[j]));
            }
            // An absolute limit per sample that grows with the number of passes: at n = 65536 the
            // bit width is 17 and the limit about 8.2e-6.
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
    // Going through empty and a smaller size before returning to 64 would expose tables left over
    // from an earlier size.
    fft.Init(0);
    fft.Init(16);
    fft.Init(64);
    fft.Fft(x.data(), re.data(), im.data());
    // Exact equality is fair because both objects use the default kernels, the same size and the
    // same input.
    EXPECT_EQ(expectedRe, re);
    EXPECT_EQ(expectedIm, im);
}

TEST(SimdKernels, MultiplyAccumulateAddsTheComplexProductsUpToAnOddEnd)
{
    // 37 leaves 1 element after whole four-float vectors and 5 after whole eight-float ones, so
    // the tail code runs on both sets.
    const std::size_t size = 37;
    const std::vector<float> aRe = RandomSignal(size, 1), aIm = RandomSignal(size, 2);
    const std::vector<float> bRe = RandomSignal(size, 3), bIm = RandomSignal(size, 4);
    for (const KernelSet& set : KernelSets())
    {
        // The accumulators start from non-zero values so that overwriting them instead of adding
        // would show. Copies are kept because the kernel updates them in place.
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

// The sum of products against zeroing and one product at a time, bit for bit,
// on both instruction sets: counts from none to more than a register's worth
// of spectra, sizes ending inside and on a vector; the first bins hold
// products that are all -0 (the sum from +0 stays +0), large values that
// cancel (the order of the sum shows), subnormals, infinities and NaN.
TEST(SimdKernels, MultiplyAccumulateSumEqualsOneProductAtATimeToTheBit)
{
    // Columns are a.re, a.im, b.re, b.im, and the row number is the bin it is written to.
    const float specials[][4] = {{-0.0f, 0.0f, 1.0f, 1.0f},
                                 {3e7f, 0.0f, 1.0f, 0.0f},
                                 {1e-38f, 1e-39f, 0.5f, 0.25f},
                                 {INFINITY, 1.0f, 1.0f, 0.0f},
                                 {NAN, 0.0f, 1.0f, 1.0f}};
    for (const KernelSet& set : KernelSets())
    {
        for (const std::size_t size : {1, 7, 8, 9, 257})
        {
            for (const std::size_t count : {0, 1, 2, 3, 15})
            {
                // Product k owns the four vectors from 4 * k on, in the order of the columns
                // above. The spectra hold raw pointers into them, so this must outlive a and b.
                std::vector<std::vector<float>> values;
                std::vector<SplitSpectrum> a, b;
                for (std::size_t k = 0; k < count; ++k)
                {
                    for (unsigned part = 0; part < 4; ++part)
                    {
                        values.push_back(RandomSignal(size, static_cast<unsigned>(40 * k + part + 1)));
                    }
                }
                // A separate loop, because growing values would invalidate the parts pointer; by
                // now it has its final length.
                for (std::size_t k = 0; k < count; ++k)
                {
                    std::vector<float>* parts = &values[4 * k];
                    // Sizes below five take only the rows that fit.
                    for (std::size_t bin = 0; bin < std::min(size, std::size(specials)); ++bin)
                    {
                        for (unsigned part = 0; part < 4; ++part)
                        {
                            // The large value comes once with each sign, then ones.
                            const float sign = bin == 1 && k == 1 && part == 0 ? -1.0f : 1.0f;
                            // Bin 1 sums 3e7, -3e7 and then ones, giving 13 for 15 products.
                            // Adding a one before the cancellation would lose it, as floats near
                            // 3e7 are 2 apart.
                            const bool one = bin == 1 && k > 1;
                            parts[part][bin] =
                                one ? (part % 2 == 0 ? 1.0f : 0.0f) : sign * specials[bin][part];
                        }
                    }
                    a.push_back({parts[0].data(), parts[1].data()});
                    b.push_back({parts[2].data(), parts[3].data()});
                }
                std::vector<float> expectedRe(size, 0.0f), expectedIm(size, 0.0f);
                for (std::size_t k = 0; k < count; ++k)
                {
                    set.kernels.multiplyAccumulate(expectedRe.data(), expectedIm.data(), a[k].re, a[k].im,
                                                   b[k].re, b[k].im, size);
                }
                // The stale 5s prove that the sum overwrites its output, including with a count of
                // 0, where zeros are expected.
                std::vector<float> re(size, 5.0f), im(size, 5.0f);
                set.kernels.multiplyAccumulateSum(re.data(), im.data(), a.data(), b.data(), count, size);
                for (std::size_t bin = 0; bin < size; ++bin)
                {
                    // Bits are compared because float equality would reject matching NaNs and
                    // accept -0 for +0.
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(expectedRe[bin]),
                              std::bit_cast<std::uint32_t>(re[bin]))
                        << set.name << " size " << size << " count " << count << " bin " << bin;
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(expectedIm[bin]),
                              std::bit_cast<std::uint32_t>(im[bin]))
                        << set.name << " size " << size << " count " << count << " bin " << bin;
                }
            }
        }
    }
}
