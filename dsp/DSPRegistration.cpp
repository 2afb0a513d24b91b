#include "dsp/DSPRegistration.h"

namespace Orvik::Audio::DSP
{
void RegisterDSPClasses()
{
    // The streams, MIDI buffers and delay lines are built directly by their
    // owners; the framework's storable classes register here as they arrive.
}
} // namespace Orvik::Audio::DSP
