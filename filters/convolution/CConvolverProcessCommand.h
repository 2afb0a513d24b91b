#pragma once

#include "dsp/IAudioStream.h"

#include "foundation/core/ICommand.h"

namespace fftconvolver
{
class TwoStageFFTConvolver;
}

namespace Orvik::Audio::DSP::Filters
{
// The convolver filter's job for one channel and one block: the input
// stream through the channel's convolver into the output stream. The filter
// keeps one per channel in a vector and fills the fields before each block;
// a default command has no streams and does nothing.
class CConvolverProcessCommand : public Core::ICommand
{
public:
    CConvolverProcessCommand() = default;
    CConvolverProcessCommand(const IAudioStream* input, IAudioStream* output,
                             fftconvolver::TwoStageFFTConvolver* convolver, int samples)
        : input(input), output(output), convolver(convolver), samples(samples)
    {
    }
    CConvolverProcessCommand(const CConvolverProcessCommand&) = default;
    CConvolverProcessCommand& operator=(const CConvolverProcessCommand&) = default;

    // Without a convolver the input is copied (the channel passes dry). With
    // one, an input given as one constant value (or without samples) counts
    // as silence. The convolver works on consecutive samples: an output that
    // is not a plain buffer (increment 1), or an input that is neither plain
    // nor constant, is left alone rather than read or written out of place.
    void Execute() override;

    const IAudioStream* input = nullptr;
    IAudioStream* output = nullptr;
    fftconvolver::TwoStageFFTConvolver* convolver = nullptr;
    int samples = 0;
};
} // namespace Orvik::Audio::DSP::Filters
