/*
 * Overwrites every block with silence, keeping no signal state between blocks.
 */
#include "filters/CMuteFilter.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/CFilterProductInfo.h"

namespace Orvik::Audio::DSP::Filters
{
CMuteFilter::CMuteFilter(int channels) : m_processInfo(MakeChannelsProcessInfo(channels)) {}

const IConstFilterProductInfo& CMuteFilter::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Mute", "1.0", "Copyright Tarnwell Audio", "", 13,
                                         "");
    return info;
}

// Variations in the context are ignored, as there is no level to ramp; without an output
// collection the call does nothing.
void CMuteFilter::ProcessBlock(const ProcessContext& context)
{
    if (context.outputs != nullptr)
    {
        SilenceAudioStreams(*context.outputs, context.samples);
    }
}
} // namespace Orvik::Audio::DSP::Filters
