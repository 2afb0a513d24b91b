/*
 * Supplies the shared RealDft templates with twiddles computed on the spot and a complex transform
 * built from them. All state lives on the stack or in the caller's array, so calls on different
 * arrays do not interfere.
 */
#include "filters/convolution/RealFFT.h"

#include "filters/fftconvolver/RealDft.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace Orvik::Audio::DSP::Algorithm
{
namespace
{
// Twiddle factors computed from the angle at every use, with no table.
struct ComputedTwiddles
{
    void operator()(std::size_t t, float& c, float& s) const
    {
        const float angle = step * static_cast<float>(t);
        c = std::cos(angle);
        s = std::sin(angle);
    }

    float step;
};

// The factor 0.5 belongs to separating a real spectrum from a complex transform of half the
// length.
struct ComputedHalfAngles
{
    void operator()(std::size_t k, float& c, float& s) const
    {
        const float angle = step * static_cast<float>(k);
        c = 0.5f * std::cos(angle);
        s = 0.5f * std::sin(angle);
    }

    float step;
};

struct SplitRadixComplex
{
    void operator()(float* a, std::size_t m, int sign) const
    {
        const ComputedTwiddles twiddles{2.0f * std::numbers::pi_v<float> / static_cast<float>(m)};
        RealDft::SplitRadixTransform(a, m, 1, sign, twiddles);
        // The split-radix pass leaves its output in bit-reversed order, so the reordering must
        // come second.
        RealDft::BitReverse(a, m);
    }
};
} // namespace

void RealFFT(int n, int sign, float* a)
{
    const auto size = static_cast<std::size_t>(n);
    const ComputedHalfAngles half{2.0f * std::numbers::pi_v<float> / static_cast<float>(n)};
    if (sign >= 0)
    {
        RealDft::Forward(a, size, SplitRadixComplex{}, half);
    }
    else
    {
        RealDft::Inverse(a, size, SplitRadixComplex{}, half);
    }
}
} // namespace Orvik::Audio::DSP::Algorithm
