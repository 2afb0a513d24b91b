/*
 * Supplies the parameter mapping and coefficient design that CBiquadFilter calls, while the base
 * keeps the channel states and runs the audio.
 */
#pragma once

#include "filters/eq/CBiquadFilter.h"

namespace Orvik::Audio::DSP::Filters
{
// A low-shelf band of shelf slope 1: "Frequency" and "Gain" in dB.
class CLowShelfFilter : public CBiquadFilter
{
public:
    explicit CLowShelfFilter(int channels);
    CLowShelfFilter(const CLowShelfFilter& other) = default;

    IFilter* Clone() const override { return new CLowShelfFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    RampPoint ToPoint(const Containers::IConstValueVector<double>& values) const override;
    // Converts increments, not values: the resulting amplitude is a factor on the current one.
    RampPoint ToStep(const Containers::IConstValueVector<double>& increments) const override;
    Algorithm::BiquadSection<double> Design(const RampPoint& point) const override;
};
} // namespace Orvik::Audio::DSP::Filters
