/*
 * Holds the AVX code of the double-precision transform to the results of the scalar code, bit for
 * bit. Both sides get the same seeded values, and the results are compared as raw memory, with no
 * tolerance. One test runs whole complex transforms of power-of-two lengths, the other the
 * conversions between float and double arrays at the transform's edges. The fixture skips its
 * tests on a processor without AVX, where the vector code could not execute.
 */
#include "filters/fftconvolver/DoubleFFTAvx.h"
#include "filters/fftconvolver/RealDft.h"
#include "filters/fftconvolver/RealDftTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace RealDft = Orvik::Audio::DSP::Algorithm::RealDft;
namespace avx = audiofft::avx;

namespace
{
// Random values of every magnitude and sign, with zeros of both signs,
// infinities, a NaN and subnormals among them.
template <class T> std::vector<T> Values(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<T> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::vector<T> values(count);
    for (T& value : values)
    {
        // The factor runs from 2^-40 to 2^40, so the values differ by many orders of magnitude and
        // rounding to float is tried at many exponents.
        value = std::ldexp(mantissa(random), exponent(random));
    }
    const T special[] = {T(0),
                         -T(0),
                         std::numeric_limits<T>::infinity(),
                         -std::numeric_limits<T>::infinity(),
                         std::numeric_limits<T>::quiet_NaN(),
                         std::numeric_limits<T>::denorm_min(),
                         -std::numeric_limits<T>::denorm_min()};
    // The specials go to indices 0, 3, 6 and so on up to 18. The odd stride puts them at even and
    // odd places alike, so both real and imaginary parts meet them. A short array takes only those
    // that fit: with a count of 8 these are the two zeros and +infinity.
    for (std::size_t i = 0; i < std::size(special) && 3 * i < count; ++i)
    {
        values[3 * i] = special[i];
    }
    return values;
}

template <class T> bool SameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    // A byte comparison tells -0 from +0 and accepts a NaN with the same bits, neither of which ==
    // on the values would do.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

class DoubleFFTAvx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!__builtin_cpu_supports("avx"))
        {
            GTEST_SKIP() << "the processor has no AVX";
        }
    }
};

// The complex transforms of every size, forward and inverse, on finite
// values: the vector passes and the scalar last pass give the scalar
// transform's bits.
TEST_F(DoubleFFTAvx, ComplexTransformEqualsTheScalarOneToTheBit)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (std::size_t m = 1; m <= 16384; m *= 2)
    {
        std::vector<double> tables(m);
        // The tables belong to the real length 2 * m, while the transform works on m complex
        // points stored as 2 * m doubles.
        RealDft::BuildTables(2 * m, tables.data());
        for (int sign : {1, -1})
        {
            std::vector<double> scalar(2 * m);
            for (double& v : scalar)
            {
                v = value(random);
            }
            // The copy has to be taken before the scalar transform, which works in place.
            std::vector<double> vector = scalar;
            RealDft::Radix4Transform(scalar.data(), m, sign, RealDft::TableTwiddles(tables.data(), 2 * m));
            // The returned length tells which pass is still to be done: 4 needs the radix-4 last
            // pass, 2 a radix-2 pass, and after any other value the data is compared as it stands.
            const std::size_t length = avx::Radix4Passes(vector.data(), m, sign, tables.data());
            if (length == 4)
            {
                RealDft::Radix4LastPass(vector.data(), m, sign >= 0 ? 1.0 : -1.0);
            }
            else if (length == 2)
            {
                RealDft::Radix2Pass(vector.data(), m);
            }
            EXPECT_TRUE(SameBits(scalar, vector)) << "m " << m << " sign " << sign;
        }
    }
}

// The conversions at the transform's edges, at lengths that leave a scalar
// remainder too.
TEST_F(DoubleFFTAvx, EdgeConversionsEqualTheScalarOnesToTheBit)
{
    for (std::size_t n : {2, 6, 8, 18, 64, 4096})
    {
        const std::vector<float> floats = Values<float>(n, static_cast<unsigned>(n));
        const std::vector<double> doubles = Values<double>(n, static_cast<unsigned>(n + 1));
        // For 6 and 18 the scale is no power of two, so the product itself rounds before it is
        // narrowed to float.
        const double scale = 2.0 / static_cast<double>(n);

        std::vector<double> widened(n);
        std::vector<double> expectedWidened(n);
        avx::Widen(floats.data(), widened.data(), n);
        std::vector<float> re(n / 2), im(n / 2), expectedRe(n / 2), expectedIm(n / 2);
        avx::SplitConjugate(doubles.data(), re.data(), im.data(), n);
        std::vector<double> interleaved(n), expectedInterleaved(n);
        // The first half of the floats serves as real parts, the second half as imaginary parts.
        avx::InterleaveConjugate(floats.data(), floats.data() + n / 2, interleaved.data(), n);
        std::vector<float> narrowed(n), expectedNarrowed(n);
        avx::NarrowScaled(doubles.data(), narrowed.data(), n, scale);
        for (std::size_t j = 0; j < n; ++j)
        {
            expectedWidened[j] = floats[j];
            expectedNarrowed[j] = static_cast<float>(doubles[j] * scale);
        }
        for (std::size_t k = 0; k < n / 2; ++k)
        {
            expectedRe[k] = static_cast<float>(doubles[2 * k]);
            // The sign is flipped for zeros and infinities too, and the comparison of bits sees
            // it.
            expectedIm[k] = static_cast<float>(-doubles[2 * k + 1]);
            expectedInterleaved[2 * k] = floats[k];
            expectedInterleaved[2 * k + 1] = -static_cast<double>(floats[n / 2 + k]);
        }
        EXPECT_TRUE(SameBits(widened, expectedWidened)) << n;
        EXPECT_TRUE(SameBits(re, expectedRe)) << n;
        EXPECT_TRUE(SameBits(im, expectedIm)) << n;
        EXPECT_TRUE(SameBits(interleaved, expectedInterleaved)) << n;
        EXPECT_TRUE(SameBits(narrowed, expectedNarrowed)) << n;
    }
}
} // namespace
