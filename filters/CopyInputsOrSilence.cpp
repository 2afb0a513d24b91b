/*
 * Fills a block's outputs without filtering; the outputs are checked first because both the copy
 * and the silence dereference them.
 */
#include "filters/CopyInputsOrSilence.h"

#include "dsp/AudioStreamOperations.h"

namespace Orvik::Audio::DSP::Filters
{
void CopyInputsOrSilence(const ProcessContext& context)
{
    if (context.outputs == nullptr)
    {
        return;
    }
    if (context.inputs != nullptr)
    {
        CopyAudioStreams(*context.inputs, *context.outputs, context.samples);
    }
    else
    {
        SilenceAudioStreams(*context.outputs, context.samples);
    }
}
} // namespace Orvik::Audio::DSP::Filters
