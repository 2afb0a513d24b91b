#pragma once

#include "plugin/vst2/abi/VstTimeInfo.h"

namespace Orvik::Audio::DSP
{
class ITransportInfo;
}

namespace Orvik::Audio::VSTHost
{
// Fills the record for one block from the transport (null: none): positions,
// tempo, signature, transport bits (with the changed bit when playing or
// recording differs from the record's previous state), cycle, SMPTE and the
// current time. A tempo of 0 reads as 100 without its valid bit; a signature
// with a zero field reads as 4/4 without its valid bit.
void FillVSTTimeInfo(OrvikExt::VSTPlugin::VstTimeInfo& info, const DSP::ITransportInfo* transport,
                     double sampleRate);
} // namespace Orvik::Audio::VSTHost
