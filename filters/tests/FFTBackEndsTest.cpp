/*
 * Pins down the conventions of three transforms of real signals: OouraFFT with separate real and
 * imaginary arrays, and TFFT and RealFFT with one packed array. OouraFFT is checked against known
 * spectra and a direct DFT, and then serves as the reference for TFFT, while RealFFT is tested on
 * signals with known bins. The scaling differs: OouraFFT's inverse returns the signal itself, the
 * packed transforms return it times n / 2.
 */
#include "filters/convolution/RealFFT.h"
#include "filters/fftconvolver/OouraFFT.h"
#include "filters/fftconvolver/TFFT.h"
#include "filters/tests/ConvolutionReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using audiofft::OouraFFT;
using Orvik::Audio::DSP::Algorithm::RealFFT;
using Orvik::Audio::DSP::Algorithm::TFFT;
using Orvik::Audio::DSP::Tests::RandomSignal;

namespace
{
std::vector<std::size_t> AllSizes()
{
    std::vector<std::size_t> sizes;
    for (std::size_t n = 2; n <= 65536; n *= 2)
    {
        sizes.push_back(n);
    }
    return sizes;
}

std::vector<float> FFTTone(std::size_t n, std::size_t k, bool sine)
{
    std::vector<float> x(n);
    for (std::size_t j = 0; j < n; ++j)
    {
        // The product is reduced modulo n while still an integer, so the angle stays below 2 pi
        // and large indices cost no precision.
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(k * j % n) / static_cast<double>(n);
        x[j] = static_cast<float>(sine ? std::sin(angle) : std::cos(angle));
    }
    return x;
}

struct Spectrum
{
    std::vector<float> re;
    std::vector<float> im;
};

Spectrum Forward(OouraFFT& fft, const std::vector<float>& x)
{
    // A real signal of n samples is described by the bins 0 to n / 2, both included: 5 bins for n
    // = 8.
    Spectrum s{std::vector<float>(x.size() / 2 + 1), std::vector<float>(x.size() / 2 + 1)};
    fft.Fft(x.data(), s.re.data(), s.im.data());
    return s;
}

// The bins expected of a signal, with the value of every other bin 0.
struct ExpectedBins
{
    const char* name;
    std::vector<float> signal;
    // Each entry is a bin index with its real and imaginary value.
    std::vector<std::pair<std::size_t, std::pair<double, double>>> bins;
};

std::vector<ExpectedBins> ConventionTable(std::size_t n)
{
    const double half = static_cast<double>(n) / 2.0;
    std::vector<ExpectedBins> table;
    std::vector<float> impulse(n, 0.0f);
    impulse[0] = 1.0f;
    std::vector<std::pair<std::size_t, std::pair<double, double>>> allOnes;
    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        allOnes.push_back({k, {1.0, 0.0}});
    }
    table.push_back({"impulse", impulse, allOnes});
    table.push_back({"constant", std::vector<float>(n, 1.0f), {{0, {static_cast<double>(n), 0.0}}}});
    // A cosine at bin n / 2 alternates between 1 and -1. Like the constant in bin 0, it puts the
    // full n into a single bin, where other tones leave n / 2.
    table.push_back({"alternating", FFTTone(n, n / 2, false), {{n / 2, {static_cast<double>(n), 0.0}}}});
    for (std::size_t k : {std::size_t{1}, n / 4, n / 2 - 1})
    {
        // Bins 0 and n / 2 are left out because a sine vanishes there and a cosine gives n. For n
        // = 2 no k remains; for n = 4 all three are 1 and the rows repeat.
        if (k > 0 && k < n / 2)
        {
            table.push_back({"cosine", FFTTone(n, k, false), {{k, {half, 0.0}}}});
            // The forward transform uses exp(-i * angle), so a sine shows up as a negative
            // imaginary part.
            table.push_back({"sine", FFTTone(n, k, true), {{k, {0.0, -half}}}});
        }
    }
    return table;
}
} // namespace

TEST(OouraFFT, FollowsTheDftConventionForEverySize)
{
    for (std::size_t n : AllSizes())
    {
        OouraFFT fft;
        fft.Init(n);
        // The inputs are float tones; their rounding bounds the error.
        const double tolerance = 1e-6 * static_cast<double>(n) + 1e-6;
        for (const ExpectedBins& row : ConventionTable(n))
        {
            Spectrum s = Forward(fft, row.signal);
            // The arrays start at zero, so bins that a row does not list are checked to be empty.
            std::vector<double> expectedRe(n / 2 + 1, 0.0), expectedIm(n / 2 + 1, 0.0);
            for (const auto& [k, value] : row.bins)
            {
                expectedRe[k] = value.first;
                expectedIm[k] = value.second;
            }
            for (std::size_t k = 0; k <= n / 2; ++k)
            {
                ASSERT_NEAR(expectedRe[k], s.re[k], tolerance) << row.name << " n=" << n << " k=" << k;
                ASSERT_NEAR(expectedIm[k], s.im[k], tolerance) << row.name << " n=" << n << " k=" << k;
            }
        }
    }
}

TEST(OouraFFT, MatchesADirectDftInDoublePrecision)
{
    // The direct sum takes n * n steps, which is why the sizes end at 2048 here.
    for (std::size_t n = 2; n <= 2048; n *= 2)
    {
        const std::vector<float> x = RandomSignal(n, static_cast<unsigned>(n));
        OouraFFT fft;
        fft.Init(n);
        Spectrum s = Forward(fft, x);
        double worst = 0.0;
        for (std::size_t k = 0; k <= n / 2; ++k)
        {
            double re = 0.0, im = 0.0;
            for (std::size_t j = 0; j < n; ++j)
            {
                const double angle =
                    2.0 * std::numbers::pi * static_cast<double>(j * k % n) / static_cast<double>(n);
                re += x[j] * std::cos(angle);
                im -= x[j] * std::sin(angle);
            }
            // Only the final rounding to float remains of a double transform.
            const double bound = 1e-7 * (std::abs(re) + std::abs(im)) + 1e-9 * static_cast<double>(n);
            // The error is kept as a fraction of its bound, so one check against 1 covers all bins
            // of a size. The relative part of the bound, 1e-7, leaves a little room over the 6e-8
            // that rounding to float can cost.
            worst = std::max(worst, (std::abs(re - s.re[k]) + std::abs(im - s.im[k])) / bound);
        }
        EXPECT_LE(worst, 1.0) << "n=" << n;
    }
}

TEST(OouraFFT, InverseOfForwardIsTheIdentity)
{
    for (std::size_t n : AllSizes())
    {
        const std::vector<float> x = RandomSignal(n, 7);
        OouraFFT fft;
        fft.Init(n);
        Spectrum s = Forward(fft, x);
        // These two imaginary parts are zero for any real signal. If the inverse read them, the
        // false values would show up in y.
        s.im[0] = 123.0f; // ignored by the inverse, as is im[n/2]
        s.im[n / 2] = -5.0f;
        std::vector<float> y(n);
        fft.Ifft(y.data(), s.re.data(), s.im.data());
        for (std::size_t j = 0; j < n; ++j)
        {
            ASSERT_NEAR(x[j], y[j], 1e-6) << "n=" << n << " j=" << j;
        }
    }
}

TEST(OouraFFT, ResizingKeepsOrRebuildsTheTables)
{
    const std::vector<float> x = RandomSignal(64, 3);
    OouraFFT reference;
    reference.Init(64);
    const Spectrum expected = Forward(reference, x);

    OouraFFT fft;
    fft.Init(64);
    fft.Init(64);
    // Exact equality is asked for: the same size must give the same floats, whichever sizes were
    // set before.
    EXPECT_EQ(expected.re, Forward(fft, x).re);
    // Goes through zero and a smaller size before returning to 64, so the tables have to fit again
    // after both.
    fft.Init(0);
    fft.Init(16);
    fft.Init(64);
    const Spectrum again = Forward(fft, x);
    EXPECT_EQ(expected.re, again.re);
    EXPECT_EQ(expected.im, again.im);
}

TEST(TFFT, ImpulseGivesUnitBinsInThePackedLayout)
{
    for (std::size_t n : AllSizes())
    {
        TFFT<double> fft;
        fft.SetCount(static_cast<int>(n));
        EXPECT_EQ(static_cast<int>(n), fft.GetCount());
        std::vector<double> a(n, 0.0);
        a[0] = 1.0;
        fft.Transform(a.data(), 1);
        for (std::size_t k = 0; k < n / 2; ++k)
        {
            ASSERT_NEAR(1.0, a[2 * k], 1e-12) << "n=" << n;
            // In the packed layout slot 1 does not hold the imaginary part of bin 0, which is zero
            // anyway, but the real value of bin n / 2. For an impulse that is 1.
            ASSERT_NEAR(k == 0 ? 1.0 : 0.0, a[2 * k + 1], 1e-12) << "n=" << n;
        }
    }
}

TEST(TFFT, AgreesWithOouraFFTAndInvertsToTheSignalTimesHalfTheSize)
{
    // One object serves all sizes in turn, so each SetCount here also tests a change of size.
    TFFT<double> fft;
    for (std::size_t n : AllSizes())
    {
        const std::vector<float> x = RandomSignal(n, 11);
        OouraFFT ooura;
        ooura.Init(n);
        const Spectrum s = Forward(ooura, x);

        fft.SetCount(static_cast<int>(n));
        std::vector<double> a(x.begin(), x.end());
        fft.Transform(a.data(), 1);
        // The bins of a random signal grow with the square root of n, and the tolerance grows with
        // them.
        const double tolerance = 1e-6 * std::sqrt(static_cast<double>(n)) + 1e-6;
        ASSERT_NEAR(s.re[0], a[0], tolerance);
        ASSERT_NEAR(s.re[n / 2], a[1], tolerance);
        for (std::size_t k = 1; k < n / 2; ++k)
        {
            // The packed layout carries +sin: the conjugate of the split spectrum.
            ASSERT_NEAR(s.re[k], a[2 * k], tolerance) << "n=" << n << " k=" << k;
            ASSERT_NEAR(-s.im[k], a[2 * k + 1], tolerance) << "n=" << n << " k=" << k;
        }

        // The inverse runs on a copy of the transform, which must therefore take over the size and
        // whatever it needs to work.
        TFFT<double> copy(fft);
        copy.Transform(a.data(), -1);
        for (std::size_t j = 0; j < n; ++j)
        {
            // The inverse leaves the signal times n / 2, a factor of 4 for n = 8, so 2 / n
            // restores it.
            ASSERT_NEAR(x[j], a[j] * 2.0 / static_cast<double>(n), 1e-12) << "n=" << n << " j=" << j;
        }
    }
}

TEST(RealFFT, FollowsThePackedConventionInSinglePrecision)
{
    float two[2] = {3.0f, 5.0f};
    RealFFT(2, 1, two);
    // The smallest size shows the layout plainly: slot 0 holds the sum 3 + 5, slot 1 the
    // difference 3 - 5, which is bin n / 2.
    EXPECT_EQ(8.0f, two[0]);
    EXPECT_EQ(-2.0f, two[1]);

    for (std::size_t n : AllSizes())
    {
        const int size = static_cast<int>(n);
        const float tolerance = 1e-6f * static_cast<float>(n);
        std::vector<float> impulse(n, 0.0f);
        impulse[0] = 1.0f;
        RealFFT(size, 1, impulse.data());
        std::vector<float> constant(n, 0.5f);
        RealFFT(size, 1, constant.data());
        for (std::size_t j = 0; j < n; ++j)
        {
            // Even slots hold real parts and slot 1 holds bin n / 2, so these are 1 for an
            // impulse; the other odd slots are imaginary parts.
            ASSERT_NEAR(j % 2 == 0 || j == 1 ? 1.0f : 0.0f, impulse[j], 1e-5f) << "n=" << n;
            ASSERT_NEAR(j == 0 ? 0.5f * static_cast<float>(n) : 0.0f, constant[j], tolerance) << "n=" << n;
        }
        // For n = 2 the bin n / 4 would be 0, where a cosine is a constant and does not give n /
        // 2.
        if (n >= 4)
        {
            const std::size_t k = n / 4;
            std::vector<float> cosine = FFTTone(n, k, false);
            RealFFT(size, 1, cosine.data());
            for (std::size_t j = 0; j < n; ++j)
            {
                // The real part of bin k lies in slot 2 * k: for n = 16 that is bin 4 in slot 8,
                // with the value 8.
                ASSERT_NEAR(j == 2 * k ? 0.5f * static_cast<float>(n) : 0.0f, cosine[j], tolerance)
                    << "n=" << n;
            }
        }

        const std::vector<float> x = RandomSignal(n, 5);
        std::vector<float> a = x;
        RealFFT(size, 1, a.data());
        RealFFT(size, -1, a.data());
        for (std::size_t j = 0; j < n; ++j)
        {
            // As with TFFT, forward and inverse together scale by n / 2, which the caller has to
            // undo.
            ASSERT_NEAR(x[j], a[j] * 2.0f / static_cast<float>(n), 2e-5f) << "n=" << n << " j=" << j;
        }
    }
}
