#pragma once

#include "hosting/tests/probes/ProbeState.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

namespace Orvik::Audio::VSTHost::Testing
{
// A probe module held open by the test, so that its state (configuration
// and call log) can be set before the host loads it and read afterwards.
class CProbeModule
{
public:
    static std::string Path(const char* name)
    {
        return std::string(ORVIK_VST2_PROBES_DIR) + "/" + name + ".so";
    }

    explicit CProbeModule(const char* name) : path(Path(name))
    {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr) << dlerror();
        auto get =
            handle ? reinterpret_cast<Probes::ProbeGetStateProc>(dlsym(handle, "ProbeGetState")) : nullptr;
        state = get ? get() : nullptr;
        if (state)
        {
            state->config = Probes::ProbeConfig();
            state->calls.clear();
            // Logging allocates nothing during the allocation-counting tests.
            state->calls.reserve(1 << 14);
        }
    }
    ~CProbeModule()
    {
        if (handle)
            dlclose(handle);
    }
    CProbeModule(const CProbeModule&) = delete;
    CProbeModule& operator=(const CProbeModule&) = delete;

    Probes::ProbeConfig& Config() { return state->config; }
    // The dispatcher opcodes (and call kinds) received since the mark.
    std::vector<std::int32_t> CallsSince(std::size_t mark) const
    {
        std::lock_guard<std::mutex> guard(state->lock);
        std::vector<std::int32_t> opcodes;
        for (std::size_t i = mark; i < state->calls.size(); ++i)
            opcodes.push_back(state->calls[i].opcode);
        return opcodes;
    }
    std::size_t Mark() const
    {
        std::lock_guard<std::mutex> guard(state->lock);
        return state->calls.size();
    }

    std::string path;
    void* handle = nullptr;
    Probes::ProbeState* state = nullptr;
};
} // namespace Orvik::Audio::VSTHost::Testing
