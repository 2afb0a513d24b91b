/*
 * Sets the shared Butterworth design to low-pass, starting at the highest frequency of its range,
 * where it cuts the least.
 */
#include "filters/eq/CButterworthLowPassFilter.h"

#include "dsp/CFilterProductInfo.h"

namespace Orvik::Audio::DSP::Filters
{
CButterworthLowPassFilter::CButterworthLowPassFilter(int channels, int maxOrder)
    : CButterworthFilter(Kind::LowPass, channels, maxOrder, 22000.0)
{
}

// The description is built once and shared by all instances.
const IConstFilterProductInfo& CButterworthLowPassFilter::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Butterworth LP Filter", "1.1",
                                         "Copyright Tarnwell Audio", "", 13, "");
    return info;
}
} // namespace Orvik::Audio::DSP::Filters
