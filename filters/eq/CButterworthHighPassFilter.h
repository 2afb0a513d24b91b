/*
 * Adds cloning and a product identity to the shared Butterworth code.
 */
#pragma once

#include "filters/eq/CButterworthFilter.h"

namespace Orvik::Audio::DSP::Filters
{
// The Butterworth high-pass filter; "Frequency" defaults to 20 Hz.
class CButterworthHighPassFilter : public CButterworthFilter
{
public:
    CButterworthHighPassFilter(int channels, int maxOrder);
    // The default is enough because the base's copy constructor binds the curves to the new
    // object.
    CButterworthHighPassFilter(const CButterworthHighPassFilter& other) = default;

    IFilter* Clone() const override { return new CButterworthHighPassFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
};
} // namespace Orvik::Audio::DSP::Filters
