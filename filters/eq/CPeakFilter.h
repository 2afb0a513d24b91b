#pragma once

#include "filters/eq/CBiquadFilter.h"

namespace Orvik::Audio::DSP::Filters
{
// A peaking band: "Frequency", "Bandwidth" in octaves and "Gain" in dB; the
// section's alpha is sin w x bandwidth / 2.
class CPeakFilter : public CBiquadFilter
{
public:
    explicit CPeakFilter(int channels);
    CPeakFilter(const CPeakFilter& other) = default;

    IFilter* Clone() const override { return new CPeakFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    RampPoint ToPoint(const Containers::IConstValueVector<double>& values) const override;
    RampPoint ToStep(const Containers::IConstValueVector<double>& increments) const override;
    Algorithm::BiquadSection<double> Design(const RampPoint& point) const override;
};
} // namespace Orvik::Audio::DSP::Filters
