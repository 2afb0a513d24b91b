/*
 * Hands every caller the same record, built on the first call.
 */
#include "hosting/vst3/tests/probes/ProbeVST3State.h"

extern "C" Orvik::Audio::VST3Host::Probes::ProbeState* ProbeVST3GetState()
{
    static Orvik::Audio::VST3Host::Probes::ProbeState state;
    return &state;
}
