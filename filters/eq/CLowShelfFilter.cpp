/*
 * Designs a low shelf for the biquad base, which asks for a ramp point from the parameters and
 * then for coefficients from that point. During a ramp Design runs at every sample, so it depends
 * on nothing but the point.
 */
#include "filters/eq/CLowShelfFilter.h"

#include "filters/eq/ShelfParams.h"
#include "filters/eq/ShelfPoint.h"

#include "dsp/CFilterProductInfo.h"

#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Filters
{
CLowShelfFilter::CLowShelfFilter(int channels) : CBiquadFilter(channels)
{
    SetInputParamsInfo(ShelfParams());
}

const IConstFilterProductInfo& CLowShelfFilter::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Low Shelf Filter", "1.0",
                                         "Copyright Tarnwell Audio", "", 13, "");
    return info;
}

CBiquadFilter::RampPoint CLowShelfFilter::ToPoint(const Containers::IConstValueVector<double>& values) const
{
    return ShelfPoint(values.GetAt(0), values.GetAt(1), GetInvSampleRate());
}

CBiquadFilter::RampPoint
CLowShelfFilter::ToStep(const Containers::IConstValueVector<double>& increments) const
{
    return ShelfPoint(increments.GetAt(0), increments.GetAt(1), GetInvSampleRate());
}

Algorithm::BiquadSection<double> CLowShelfFilter::Design(const RampPoint& point) const
{
    const double s = std::sin(point.angle);
    const double k = std::cos(point.angle);
    const double r = point.amplitude;
    // The point holds the square root of a, so t needs no root per design. The gain is a squared
    // at 0 Hz and 1 at half the sample rate; with an amplitude of 1 the section passes the signal.
    const double a = r * r;
    const double t = 2.0 * r * s / std::numbers::sqrt2;
    const double n = 1.0 / ((a + 1.0) + (a - 1.0) * k + t);
    Algorithm::BiquadSection<double> section;
    section.b0 = a * ((a + 1.0) - (a - 1.0) * k + t) * n;
    section.b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * k) * n;
    section.b2 = a * ((a + 1.0) - (a - 1.0) * k - t) * n;
    // Both feedback terms are negated against the usual denominator.
    section.a1 = 2.0 * ((a - 1.0) + (a + 1.0) * k) * n;
    section.a2 = -((a + 1.0) + (a - 1.0) * k - t) * n;
    return section;
}
} // namespace Orvik::Audio::DSP::Filters
