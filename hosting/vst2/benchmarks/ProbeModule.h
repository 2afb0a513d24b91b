#pragma once

#include "hosting/tests/probes/ProbeState.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace Orvik::Audio::VSTHost::Benchmarks
{
// The path of the pass-through probe module and its state, with the module
// held open (null, with a line, when it cannot be loaded).
inline Probes::ProbeState* OpenProbe(std::string& path, void*& module)
{
    path = std::string(ORVIK_VST2_PROBES_DIR) + "/probe_effect.so";
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto getState =
        module ? reinterpret_cast<Probes::ProbeGetStateProc>(dlsym(module, "ProbeGetState")) : nullptr;
    if (!getState)
    {
        std::printf("The probe module %s cannot be loaded\n", path.c_str());
        return nullptr;
    }
    Probes::ProbeState* state = getState();
    state->config.logProcess = false;
    return state;
}
} // namespace Orvik::Audio::VSTHost::Benchmarks
