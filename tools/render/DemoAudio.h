#pragma once

#include "dsp/CAudioData.h"

namespace Orvik::Tools::Render
{
// A few seconds of stereo test material: plucked tones and a click, each
// followed by silence so that the reverb can be heard.
Audio::CAudioData MakeDemoInput(double sampleRate);
// A stereo room-like impulse response: a direct sound, a few early
// reflections and decorrelated exponentially decaying noise.
Audio::CAudioData MakeDemoImpulseResponse(double sampleRate);
} // namespace Orvik::Tools::Render
