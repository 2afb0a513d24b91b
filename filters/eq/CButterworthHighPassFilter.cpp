/*
 * Sets the shared Butterworth design to high-pass, starting at the lowest frequency of its range,
 * where it cuts the least.
 */
#include "filters/eq/CButterworthHighPassFilter.h"

#include "dsp/CFilterProductInfo.h"

namespace Orvik::Audio::DSP::Filters
{
CButterworthHighPassFilter::CButterworthHighPassFilter(int channels, int maxOrder)
    : CButterworthFilter(Kind::HighPass, channels, maxOrder, 20.0)
{
}

const IConstFilterProductInfo& CButterworthHighPassFilter::GetProductInfo() const
{
    // Built on the first call and shared by all instances.
    static const CFilterProductInfo info("Tarnwell Audio", "Butterworth HP Filter", "1.1",
                                         "Copyright Tarnwell Audio", "", 13, "");
    return info;
}
} // namespace Orvik::Audio::DSP::Filters
