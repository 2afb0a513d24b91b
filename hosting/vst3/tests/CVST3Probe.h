#pragma once

#include "hosting/vst3/FUID.h"
#include "hosting/vst3/tests/probes/ProbeVST3Ids.h"
#include "hosting/vst3/tests/probes/ProbeVST3State.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Orvik::Audio::VST3Host::Testing
{
// The probe plug-ins: a bundle and a single-file module without a factory.
inline std::string ProbeBundle()
{
    return std::string(ORVIK_VST3_PROBES_DIR) + "/probe_vst3.vst3";
}
inline std::string ProbeBinary()
{
    return ProbeBundle() + "/Contents/x86_64-linux/probe_vst3.so";
}
inline std::string ProbeWithoutFactory()
{
    return std::string(ORVIK_VST3_PROBES_DIR) + "/probe_vst3_no_factory.vst3";
}
inline FUID ProbeClass(int k = 0)
{
    return FUID(Probes::ProbeAudioClass(k));
}

// The probes' shared record, reset: every test starts from the default
// configuration and an empty log.
inline Probes::ProbeState& ResetProbe()
{
    Probes::ProbeState& state = *ProbeVST3GetState();
    state.Reset();
    return state;
}

inline long CountCalls(Probes::ProbeState& state, const std::string& name)
{
    std::vector<std::string> names = state.Names();
    return std::count(names.begin(), names.end(), name);
}

// The position of the first call of that name from the index on, or -1.
inline long IndexOf(const std::vector<std::string>& names, const std::string& name, std::size_t from = 0)
{
    auto found = std::find(names.begin() + long(std::min(from, names.size())), names.end(), name);
    return found == names.end() ? -1 : long(found - names.begin());
}
} // namespace Orvik::Audio::VST3Host::Testing
