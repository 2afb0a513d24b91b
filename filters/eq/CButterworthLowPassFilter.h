/*
 * Adds cloning and a product identity to the shared Butterworth code.
 */
#pragma once

#include "filters/eq/CButterworthFilter.h"

namespace Orvik::Audio::DSP::Filters
{
// The Butterworth low-pass filter; "Frequency" defaults to 22000 Hz.
class CButterworthLowPassFilter : public CButterworthFilter
{
public:
    CButterworthLowPassFilter(int channels, int maxOrder);
    // The default is enough because the base's copy constructor binds the curves to the new
    // object.
    CButterworthLowPassFilter(const CButterworthLowPassFilter& other) = default;

    IFilter* Clone() const override { return new CButterworthLowPassFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
};
} // namespace Orvik::Audio::DSP::Filters
