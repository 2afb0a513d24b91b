#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Building blocks of the in-place real DFT shared by the FFT back ends.
//
// Packed spectrum of n real samples x (n a power of two, at least 2):
//   a[0] = R(0), a[1] = R(n/2), a[2k] = R(k), a[2k+1] = I(k) for 0 < k < n/2,
// with R(k) = sum x[j] cos(2 pi j k / n) and I(k) = sum x[j] sin(2 pi j k / n):
// the DFT with the kernel e^(+2 pi i j k / n), unscaled. The inverse takes the
// same layout and returns n/2 times the signal.
//
// The n reals are transformed as m = n/2 complex values z[j] = x[2j] + i x[2j+1];
// the spectrum of z is then split into the spectra of the even and the odd
// samples and recombined with the twiddle factors e^(2 pi i k / n).
//
// A twiddle source is a callable (t, c, s) that sets c, s to the cosine and sine
// of 2 pi t / m for 0 <= t < m. A half-angle source is a callable (k, c, s) that
// sets c, s to cos(2 pi k / n) / 2 and sin(2 pi k / n) / 2 for 0 < k < n/4.
namespace Orvik::Audio::DSP::Algorithm::RealDft
{
// Calls f(i, j) once for every pair i < j of indexes that the bit-reversal
// permutation of m values exchanges.
template <class F> void ForEachBitReversalPair(std::size_t m, F f)
{
    std::size_t j = 0;
    for (std::size_t i = 0; i < m; ++i)
    {
        if (i < j)
        {
            f(i, j);
        }
        std::size_t bit = m >> 1;
        while (bit != 0 && (j & bit) != 0)
        {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
}

// Moves the m complex values of a from bit-reversed to natural order.
template <class T> void BitReverse(T* a, std::size_t m)
{
    ForEachBitReversalPair(m,
                           [a](std::size_t i, std::size_t j)
                           {
                               std::swap(a[2 * i], a[2 * j]);
                               std::swap(a[2 * i + 1], a[2 * j + 1]);
                           });
}

// The index pairs that BitReverse exchanges, for transforms that apply the
// permutation many times.
inline std::vector<std::uint32_t> BitReversalSwaps(std::size_t m)
{
    std::vector<std::uint32_t> swaps;
    ForEachBitReversalPair(m,
                           [&swaps](std::size_t i, std::size_t j)
                           {
                               swaps.push_back(static_cast<std::uint32_t>(i));
                               swaps.push_back(static_cast<std::uint32_t>(j));
                           });
    return swaps;
}

template <class T> void ApplySwaps(T* a, const std::vector<std::uint32_t>& swaps)
{
    for (std::size_t k = 0; k < swaps.size(); k += 2)
    {
        T* p = a + 2 * static_cast<std::size_t>(swaps[k]);
        T* q = a + 2 * static_cast<std::size_t>(swaps[k + 1]);
        std::swap(p[0], q[0]);
        std::swap(p[1], q[1]);
    }
}

// The two-point butterflies of adjacent complex pairs.
template <class T> void Radix2Pass(T* a, std::size_t m)
{
    for (std::size_t j = 0; j < m; j += 2)
    {
        T* p = a + 2 * j;
        const T r = p[0] - p[2];
        const T i = p[1] - p[3];
        p[0] += p[2];
        p[1] += p[3];
        p[2] = r;
        p[3] = i;
    }
}

// The four-point butterflies of adjacent quadruples, whose twiddles are all 1;
// s is the sign of the kernel. Outputs in the order 0, 2, 1, 3.
template <class T> void Radix4LastPass(T* a, std::size_t m, T s)
{
    for (std::size_t j = 0; j < m; j += 4)
    {
        T* p = a + 2 * j;
        const T sumR = p[0] + p[4], sumI = p[1] + p[5];
        const T diffR = p[0] - p[4], diffI = p[1] - p[5];
        const T oddSumR = p[2] + p[6], oddSumI = p[3] + p[7];
        const T rotR = -s * (p[3] - p[7]), rotI = s * (p[2] - p[6]);
        p[0] = sumR + oddSumR;
        p[1] = sumI + oddSumI;
        p[2] = sumR - oddSumR;
        p[3] = sumI - oddSumI;
        p[4] = diffR + rotR;
        p[5] = diffI + rotI;
        p[6] = diffR - rotR;
        p[7] = diffI - rotI;
    }
}

// Radix-4 decimation in frequency over m complex values, with the kernel
// e^(sign 2 pi i / m); the result is left in bit-reversed order. Each radix-4
// butterfly stores its outputs in the order 0, 2, 1, 3 so that the final order
// is the binary bit reversal; a last radix-2 pass covers odd powers of two.
template <class T, class Twiddles>
void Radix4Transform(T* a, std::size_t m, int sign, const Twiddles& twiddles)
{
    const T s = sign >= 0 ? T(1) : T(-1);
    std::size_t length = m;
    for (; length > 4; length /= 4)
    {
        const std::size_t quarter = length / 4;
        const std::size_t stride = m / length;
        for (std::size_t j = 0; j < quarter; ++j)
        {
            T c1, s1, c2, s2, c3, s3;
            twiddles(j * stride, c1, s1);
            twiddles(2 * j * stride, c2, s2);
            twiddles(3 * j * stride, c3, s3);
            s1 *= s;
            s2 *= s;
            s3 *= s;
            for (std::size_t start = j; start < m; start += length)
            {
                T* p0 = a + 2 * start;
                T* p1 = p0 + 2 * quarter;
                T* p2 = p1 + 2 * quarter;
                T* p3 = p2 + 2 * quarter;
                const T sumR = p0[0] + p2[0], sumI = p0[1] + p2[1];
                const T diffR = p0[0] - p2[0], diffI = p0[1] - p2[1];
                const T oddSumR = p1[0] + p3[0], oddSumI = p1[1] + p3[1];
                // sign * i * (a1 - a3)
                const T rotR = -s * (p1[1] - p3[1]), rotI = s * (p1[0] - p3[0]);

                const T y2R = sumR - oddSumR, y2I = sumI - oddSumI;
                const T y1R = diffR + rotR, y1I = diffI + rotI;
                const T y3R = diffR - rotR, y3I = diffI - rotI;
                p0[0] = sumR + oddSumR;
                p0[1] = sumI + oddSumI;
                p1[0] = y2R * c2 - y2I * s2;
                p1[1] = y2R * s2 + y2I * c2;
                p2[0] = y1R * c1 - y1I * s1;
                p2[1] = y1R * s1 + y1I * c1;
                p3[0] = y3R * c3 - y3I * s3;
                p3[1] = y3R * s3 + y3I * c3;
            }
        }
    }
    if (length == 4)
    {
        Radix4LastPass(a, m, s);
    }
    else if (length == 2)
    {
        Radix2Pass(a, m);
    }
}

// Split-radix decimation in frequency over the length complex values of a,
// with the kernel e^(sign 2 pi i / length); stride = m / length maps the
// twiddles onto the table of the whole transform. The even-indexed outputs go
// to the first half and the outputs 4r+1 and 4r+3 to the last two quarters, so
// the result is left in bit-reversed order.
template <class T, class Twiddles>
void SplitRadixTransform(T* a, std::size_t length, std::size_t stride, int sign, const Twiddles& twiddles)
{
    if (length < 2)
    {
        return;
    }
    if (length == 2)
    {
        Radix2Pass(a, 2);
        return;
    }
    const T s = sign >= 0 ? T(1) : T(-1);
    const std::size_t quarter = length / 4;
    for (std::size_t j = 0; j < quarter; ++j)
    {
        T c1, s1, c3, s3;
        twiddles(j * stride, c1, s1);
        twiddles(3 * j * stride, c3, s3);
        s1 *= s;
        s3 *= s;
        T* p0 = a + 2 * j;
        T* p1 = p0 + 2 * quarter;
        T* p2 = p1 + 2 * quarter;
        T* p3 = p2 + 2 * quarter;
        const T diffR = p0[0] - p2[0], diffI = p0[1] - p2[1];
        const T rotR = -s * (p1[1] - p3[1]), rotI = s * (p1[0] - p3[0]);
        p0[0] += p2[0];
        p0[1] += p2[1];
        p1[0] += p3[0];
        p1[1] += p3[1];
        const T y1R = diffR + rotR, y1I = diffI + rotI;
        const T y3R = diffR - rotR, y3I = diffI - rotI;
        p2[0] = y1R * c1 - y1I * s1;
        p2[1] = y1R * s1 + y1I * c1;
        p3[0] = y3R * c3 - y3I * s3;
        p3[1] = y3R * s3 + y3I * c3;
    }
    SplitRadixTransform(a, length / 2, stride * 2, sign, twiddles);
    SplitRadixTransform(a + length, quarter, stride * 4, sign, twiddles);
    SplitRadixTransform(a + length + 2 * quarter, quarter, stride * 4, sign, twiddles);
}

// Combines each bin k (0 < k < n/4) of the complex spectrum Z with its mirror
// n/2 - k. Forward: Y(k) = Z(k) - G, Y(n/2-k) = Z(n/2-k) + conj(G), with
// G = (Z(k) - conj Z(n/2-k)) (1/2 - sin/2 + i cos/2). The inverse undoes it with
// the conjugate factor. Bin n/4 maps onto itself unchanged.
template <class T, class HalfAngles>
void CombineMirrorBins(T* a, std::size_t n, bool inverse, const HalfAngles& half)
{
    const std::size_t m = n / 2;
    for (std::size_t k = 1; k < m / 2; ++k)
    {
        T c, s;
        half(k, c, s);
        const T wr = T(0.5) - s;
        const T wi = inverse ? -c : c;
        T* p = a + 2 * k;
        T* q = a + 2 * (m - k);
        const T dr = p[0] - q[0];
        const T di = p[1] + q[1];
        const T gr = dr * wr - di * wi;
        const T gi = dr * wi + di * wr;
        p[0] -= gr;
        p[1] -= gi;
        q[0] += gr;
        q[1] -= gi;
    }
}

// Forward real DFT of n values in place; complexTransform(a, m, sign) must
// leave the spectrum of m complex values in natural order.
template <class T, class ComplexTransform, class HalfAngles>
void Forward(T* a, std::size_t n, const ComplexTransform& complexTransform, const HalfAngles& half)
{
    if (n >= 4)
    {
        complexTransform(a, n / 2, 1);
    }
    if (n > 4)
    {
        CombineMirrorBins(a, n, false, half);
    }
    const T difference = a[0] - a[1];
    a[0] += a[1];
    a[1] = difference;
}

// Inverse of Forward, scaled by n/2.
template <class T, class ComplexTransform, class HalfAngles>
void Inverse(T* a, std::size_t n, const ComplexTransform& complexTransform, const HalfAngles& half)
{
    a[1] = (a[0] - a[1]) / 2;
    a[0] -= a[1];
    if (n > 4)
    {
        CombineMirrorBins(a, n, true, half);
    }
    if (n >= 4)
    {
        complexTransform(a, n / 2, -1);
    }
}
} // namespace Orvik::Audio::DSP::Algorithm::RealDft
