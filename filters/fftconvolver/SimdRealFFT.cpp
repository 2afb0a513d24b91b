#include "filters/fftconvolver/SimdRealFFT.h"

#include "filters/fftconvolver/RealDft.h"

#include <cmath>
#include <numbers>

#include <xmmintrin.h>

namespace audiofft
{
namespace
{
// The bins k and N/2 - k of the real spectrum from those of the complex one,
// for one bin pair (T float) or four (T __m128, the second pair reversed).
template <class T> void SplitPair(T half, T c, T s, T& reK, T& imK, T& reJ, T& imJ)
{
    const T evenRe = half * (reK + reJ);
    const T evenIm = half * (imK - imJ);
    const T oddRe = half * (imK + imJ);
    const T oddIm = half * (reJ - reK);
    const T turnedRe = c * oddRe + s * oddIm;
    const T turnedIm = c * oddIm - s * oddRe;
    reJ = evenRe - turnedRe;
    imJ = turnedIm - evenIm;
    reK = evenRe + turnedRe;
    imK = evenIm + turnedIm;
}

// The inverse: the complex bins k and N/2 - k, real and imaginary parts
// exchanged, from the real spectrum's, scaled by half * 2.
template <class T>
void JoinPair(T half, T c, T s, T reK, T imK, T reJ, T imJ, T& outReK, T& outImK, T& outReJ, T& outImJ)
{
    const T evenRe = half * (reK + reJ);
    const T evenIm = half * (imK - imJ);
    const T diffRe = half * (reK - reJ);
    const T diffIm = half * (imK + imJ);
    const T oddRe = diffRe * c - diffIm * s;
    const T oddIm = diffRe * s + diffIm * c;
    outImJ = evenRe + oddIm;
    outReJ = oddRe - evenIm;
    outImK = evenRe - oddIm;
    outReK = evenIm + oddRe;
}

__m128 Reversed(__m128 x)
{
    return _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 1, 2, 3));
}

__m128 LoadReversed(const float* last)
{
    return Reversed(_mm_loadu_ps(last - 3));
}

void StoreReversed(float* last, __m128 x)
{
    _mm_storeu_ps(last - 3, Reversed(x));
}
} // namespace

void SimdRealFFT::Init(std::size_t size)
{
    if (size == m_size)
    {
        return;
    }
    m_size = size;
    const std::size_t m = size / 2;
    m_twiddleRe.Resize(m);
    m_twiddleIm.Resize(m);
    for (std::size_t h = 1; h < m; h *= 2)
    {
        for (std::size_t j = 0; j < h; ++j)
        {
            const double angle = std::numbers::pi * static_cast<double>(j) / static_cast<double>(h);
            m_twiddleRe[h + j] = static_cast<float>(std::cos(angle));
            m_twiddleIm[h + j] = static_cast<float>(-std::sin(angle));
        }
    }
    const std::vector<std::uint32_t> swaps = Orvik::Audio::DSP::Algorithm::RealDft::BitReversalSwaps(m);
    m_halfCos.assign(m / 2 + 1, 0.0F);
    m_halfSin.assign(m / 2 + 1, 0.0F);
    for (std::size_t k = 0; k <= m / 2; ++k)
    {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(size);
        m_halfCos[k] = static_cast<float>(std::cos(angle));
        m_halfSin[k] = static_cast<float>(std::sin(angle));
    }
    m_order.resize(m);
    for (std::size_t n = 0; n < m; ++n)
    {
        m_order[n] = static_cast<std::uint32_t>(n);
    }
    for (std::size_t k = 0; k < swaps.size(); k += 2)
    {
        std::swap(m_order[swaps[k]], m_order[swaps[k + 1]]);
    }
    m_workRe.Resize(m);
    m_workIm.Resize(m);
}

// The even samples are the real parts and the odd ones the imaginary parts
// of a complex signal of N/2 values; its spectrum Z gives the real signal's
// as X[k] = E[k] + e^(-2 pi i k / N) O[k], with E[k] = (Z[k] + conj Z[N/2-k]) / 2
// and O[k] = (Z[k] - conj Z[N/2-k]) / 2i.
void SimdRealFFT::Fft(const float* data, float* re, float* im)
{
    const std::size_t m = m_size / 2;
    float* const zRe = m_workRe.Data();
    float* const zIm = m_workIm.Data();
    std::size_t n = 0;
    for (; n + 4 <= m; n += 4)
    {
        const __m128 low = _mm_loadu_ps(data + 2 * n);
        const __m128 high = _mm_loadu_ps(data + 2 * n + 4);
        _mm_store_ps(zRe + n, _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_store_ps(zIm + n, _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; n < m; ++n)
    {
        zRe[n] = data[2 * n];
        zIm[n] = data[2 * n + 1];
    }
    m_kernels.complexTransform(zRe, zIm, m, m_twiddleRe.Data(), m_twiddleIm.Data());
    m_kernels.gather(re, im, zRe, zIm, m_order.data(), m);
    const float z0r = re[0];
    const float z0i = im[0];
    re[0] = z0r + z0i;
    re[m] = z0r - z0i;
    im[0] = 0.0F;
    im[m] = 0.0F;
    std::size_t k = 1;
    for (; k + 4 <= m / 2; k += 4)
    {
        const std::size_t j = m - k;
        __m128 reK = _mm_loadu_ps(re + k);
        __m128 imK = _mm_loadu_ps(im + k);
        __m128 reJ = LoadReversed(re + j);
        __m128 imJ = LoadReversed(im + j);
        SplitPair(_mm_set1_ps(0.5F), _mm_loadu_ps(m_halfCos.data() + k), _mm_loadu_ps(m_halfSin.data() + k),
                  reK, imK, reJ, imJ);
        _mm_storeu_ps(re + k, reK);
        _mm_storeu_ps(im + k, imK);
        StoreReversed(re + j, reJ);
        StoreReversed(im + j, imJ);
    }
    for (; k <= m / 2; ++k)
    {
        const std::size_t j = m - k;
        SplitPair(0.5F, m_halfCos[k], m_halfSin[k], re[k], im[k], re[j], im[j]);
    }
}

// The split undone, Z[k] = E[k] + i O[k], scaled by 1 / (N/2); the inverse
// complex transform is the forward one with the real and imaginary parts
// exchanged on the way in and out.
void SimdRealFFT::Ifft(float* data, const float* re, const float* im)
{
    const std::size_t m = m_size / 2;
    const float half = 0.5F / static_cast<float>(m);
    float* const swappedRe = m_workRe.Data();
    float* const swappedIm = m_workIm.Data();
    swappedIm[0] = half * (re[0] + re[m]);
    swappedRe[0] = half * (re[0] - re[m]);
    std::size_t k = 1;
    for (; k + 4 <= m / 2; k += 4)
    {
        const std::size_t j = m - k;
        __m128 outReK, outImK, outReJ, outImJ;
        JoinPair(_mm_set1_ps(half), _mm_loadu_ps(m_halfCos.data() + k), _mm_loadu_ps(m_halfSin.data() + k),
                 _mm_loadu_ps(re + k), _mm_loadu_ps(im + k), LoadReversed(re + j), LoadReversed(im + j),
                 outReK, outImK, outReJ, outImJ);
        _mm_storeu_ps(swappedRe + k, outReK);
        _mm_storeu_ps(swappedIm + k, outImK);
        StoreReversed(swappedRe + j, outReJ);
        StoreReversed(swappedIm + j, outImJ);
    }
    for (; k <= m / 2; ++k)
    {
        const std::size_t j = m - k;
        JoinPair(half, m_halfCos[k], m_halfSin[k], re[k], im[k], re[j], im[j], swappedRe[k], swappedIm[k],
                 swappedRe[j], swappedIm[j]);
    }
    m_kernels.complexTransform(swappedRe, swappedIm, m, m_twiddleRe.Data(), m_twiddleIm.Data());
    m_kernels.gatherInterleaved(data, swappedIm, swappedRe, m_order.data(), m);
}
} // namespace audiofft
