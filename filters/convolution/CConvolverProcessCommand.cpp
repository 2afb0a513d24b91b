/*
 * Checks one block's streams and hands them to the channel's convolver as raw pointers, since the
 * convolver takes consecutive floats and knows no increments.
 */
#include "filters/convolution/CConvolverProcessCommand.h"

#include "filters/convolution/TwoStageFFTConvolver.h"

#include "dsp/AudioStreamOperations.h"

#include <algorithm>

namespace Orvik::Audio::DSP::Filters
{
void CConvolverProcessCommand::Execute()
{
    if (input == nullptr || output == nullptr)
    {
        return;
    }
    if (convolver == nullptr)
    {
        CopyAudioStream(*input, *output, samples);
        return;
    }
    const int inputIncrement = input->GetIncrement();
    if (output->GetIncrement() != 1 || (inputIncrement != 0 && inputIncrement != 1) || samples < 1)
    {
        return;
    }
    float* destination = output->GetSamples();
    if (destination == nullptr)
    {
        return;
    }
    const float* source = inputIncrement != 0 ? input->GetConstSamples() : nullptr;
    if (source == nullptr)
    {
        // The zeroed output doubles as the silent input, because Process accepts one array for
        // both. The convolver still runs, so earlier input rings out.
        std::fill_n(destination, samples, 0.0f);
        source = destination;
    }
    convolver->Process(source, destination, static_cast<std::size_t>(samples));
}
} // namespace Orvik::Audio::DSP::Filters
