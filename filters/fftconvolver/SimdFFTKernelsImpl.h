#pragma once

// Included by one source file per instruction set, each with its own vector
// type and its Partners function declared first; nothing here may call a
// function that is not inlined, so that no symbol compiled for the wider set
// is shared with the baseline.

#include <cstddef>
#include <cstring>

namespace audiofft::simd
{
template <class V> struct Lanes
{
    static constexpr std::size_t count = sizeof(V) / sizeof(float);

    static V Load(const float* p)
    {
        V v;
        std::memcpy(&v, p, sizeof(V));
        return v;
    }

    static void Store(float* p, V v) { std::memcpy(p, &v, sizeof(V)); }
};

// The stages of half size h below the vector width, within each vector: the
// instruction set's Partners(x, h, a, b) gives every lane the first and the
// second value of its butterfly; the lanes of the second values take the
// difference, turned by their factor.
template <class V>
void InVectorStages(float* re, float* im, std::size_t m, const float* twRe, const float* twIm)
{
    using L = Lanes<V>;
    constexpr std::size_t w = L::count;
    float sign[w][w], turnRe[w][w], turnIm[w][w];
    for (std::size_t h = 1; h < w; h *= 2)
    {
        for (std::size_t j = 0; j < w; ++j)
        {
            const bool second = (j & h) != 0;
            sign[h][j] = second ? -1.0F : 1.0F;
            turnRe[h][j] = second ? twRe[h + (j & (h - 1))] : 1.0F;
            turnIm[h][j] = second ? twIm[h + (j & (h - 1))] : 0.0F;
        }
    }
    for (std::size_t s = 0; s < m; s += w)
    {
        V xr = L::Load(re + s);
        V xi = L::Load(im + s);
        for (std::size_t h = w / 2; h >= 1; h /= 2)
        {
            V ar, br, ai, bi;
            Partners(xr, h, ar, br);
            Partners(xi, h, ai, bi);
            const V sg = L::Load(sign[h]);
            const V tr = ar + sg * br;
            const V ti = ai + sg * bi;
            const V wr = L::Load(turnRe[h]);
            const V wi = L::Load(turnIm[h]);
            xr = tr * wr - ti * wi;
            xi = tr * wi + ti * wr;
        }
        L::Store(re + s, xr);
        L::Store(im + s, xi);
    }
}

template <class V>
void ComplexTransform(float* re, float* im, std::size_t m, const float* twRe, const float* twIm)
{
    using L = Lanes<V>;
    std::size_t h = m / 2;
    for (; h >= L::count; h /= 2)
    {
        for (std::size_t s = 0; s < m; s += 2 * h)
        {
            for (std::size_t j = 0; j < h; j += L::count)
            {
                float* const r0 = re + s + j;
                float* const i0 = im + s + j;
                const V ar = L::Load(r0);
                const V ai = L::Load(i0);
                const V br = L::Load(r0 + h);
                const V bi = L::Load(i0 + h);
                const V wr = L::Load(twRe + h + j);
                const V wi = L::Load(twIm + h + j);
                const V dr = ar - br;
                const V di = ai - bi;
                L::Store(r0, ar + br);
                L::Store(i0, ai + bi);
                L::Store(r0 + h, dr * wr - di * wi);
                L::Store(i0 + h, dr * wi + di * wr);
            }
        }
    }
    if (m >= L::count)
    {
        InVectorStages<V>(re, im, m, twRe, twIm);
        return;
    }
    for (; h >= 1; h /= 2)
    {
        for (std::size_t s = 0; s < m; s += 2 * h)
        {
            for (std::size_t j = 0; j < h; ++j)
            {
                const std::size_t a = s + j;
                const std::size_t b = a + h;
                const float dr = re[a] - re[b];
                const float di = im[a] - im[b];
                re[a] += re[b];
                im[a] += im[b];
                re[b] = dr * twRe[h + j] - di * twIm[h + j];
                im[b] = dr * twIm[h + j] + di * twRe[h + j];
            }
        }
    }
}

template <class V>
void MultiplyAccumulate(float* rRe, float* rIm, const float* aRe, const float* aIm, const float* bRe,
                        const float* bIm, std::size_t size)
{
    using L = Lanes<V>;
    std::size_t i = 0;
    for (; i + L::count <= size; i += L::count)
    {
        const V ar = L::Load(aRe + i);
        const V ai = L::Load(aIm + i);
        const V br = L::Load(bRe + i);
        const V bi = L::Load(bIm + i);
        L::Store(rRe + i, L::Load(rRe + i) + (ar * br - ai * bi));
        L::Store(rIm + i, L::Load(rIm + i) + (ar * bi + ai * br));
    }
    for (; i < size; ++i)
    {
        rRe[i] += aRe[i] * bRe[i] - aIm[i] * bIm[i];
        rIm[i] += aRe[i] * bIm[i] + aIm[i] * bRe[i];
    }
}

// The sum of products, each formed as MultiplyAccumulate forms it, for the
// baseline (the AVX2 file writes both out with its fused operations).
template <class V>
void MultiplyAccumulateSum(float* rRe, float* rIm, const SplitSpectrum* a, const SplitSpectrum* b,
                           std::size_t count, std::size_t size)
{
    using L = Lanes<V>;
    std::size_t i = 0;
    for (; i + L::count <= size; i += L::count)
    {
        V re = V{};
        V im = V{};
        for (std::size_t k = 0; k < count; ++k)
        {
            const V ar = L::Load(a[k].re + i);
            const V ai = L::Load(a[k].im + i);
            const V br = L::Load(b[k].re + i);
            const V bi = L::Load(b[k].im + i);
            re = re + (ar * br - ai * bi);
            im = im + (ar * bi + ai * br);
        }
        L::Store(rRe + i, re);
        L::Store(rIm + i, im);
    }
    for (; i < size; ++i)
    {
        float re = 0.0f;
        float im = 0.0f;
        for (std::size_t k = 0; k < count; ++k)
        {
            re += a[k].re[i] * b[k].re[i] - a[k].im[i] * b[k].im[i];
            im += a[k].re[i] * b[k].im[i] + a[k].im[i] * b[k].re[i];
        }
        rRe[i] = re;
        rIm[i] = im;
    }
}
} // namespace audiofft::simd
