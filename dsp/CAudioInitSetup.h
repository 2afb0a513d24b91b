#pragma once

namespace Orvik::Audio::DSP
{
// The audio configuration handed to values that prepare themselves for
// processing (IAudioInit): filled from the effect's processing set-up, each
// count rounded to the nearest integer.
struct CAudioInitSetup
{
    double sampleRate = 0.0;
    // The largest block the caller will pass.
    int maxBlockSize = 0;
    // Connected channels; -1 when unknown.
    int inputsCount = -1;
    int outputsCount = -1;
    // Busses in use; 0 when unknown.
    int inputBussesCount = 0;
    int outputBussesCount = 0;
};
} // namespace Orvik::Audio::DSP
