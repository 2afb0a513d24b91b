// How long closing a hosted VST 2 instance takes while threads of the effect
// go on calling the host back to back after effClose (the probe signals them
// and does not join them): for 1, 2 and 4 such threads, 10 instances loaded
// and closed one after another, the earlier ones' threads still calling while
// the later ones close on the same link record. Prints the median and the
// longest close and the instances kept for calls still in flight.
#include "foundation/core/IMessageLog.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/benchmarks/ProbeModule.h"
#include "testsupport/WaitFor.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace Orvik::Audio;

namespace
{
constexpr int kInstances = 10;

class CKeptLines : public Orvik::Core::IMessageLog
{
public:
    void Log(int, const char*, unsigned) override { ++lines; }
    int lines = 0;
};

using Orvik::TestSupport::WaitFor;
} // namespace

int main()
{
    std::string path;
    void* module = nullptr;
    VSTHost::Probes::ProbeState* state = VSTHost::Benchmarks::OpenProbe(path, module);
    if (!state)
        return 1;
    state->config.hostThread = true;
    state->config.hostCallsAfterClose = true;
    for (int threads : {1, 2, 4})
    {
        state->config.hostThreads = threads;
        state->releaseLateThread = false;
        state->lateRounds = 0;
        CKeptLines kept;
        std::vector<double> closes;
        for (int instance = 0; instance < kInstances; ++instance)
        {
            std::unique_ptr<VSTHost::CVSTPluginAdapter> adapter = VSTHost::LoadVSTPlugin(path.c_str(), 0);
            if (!adapter)
                return 1;
            adapter->SetMessageLog(&kept);
            const int rounds = state->hostThreadRounds.load();
            if (!WaitFor([&] { return state->hostThreadRounds.load() > rounds + 40; }))
                return 1;
            const auto start = std::chrono::steady_clock::now();
            adapter.reset();
            closes.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state->releaseLateThread = true;
        if (!WaitFor([&] { return state->lateThreads.load() == 0; }))
            return 1;
        std::sort(closes.begin(), closes.end());
        std::printf("%d thread(s) calling after effClose: close median %.2f ms, longest %.2f ms, %d of %d "
                    "instances kept\n",
                    threads, closes[closes.size() / 2], closes.back(), kept.lines, kInstances);
    }
    dlclose(module);
    return 0;
}
