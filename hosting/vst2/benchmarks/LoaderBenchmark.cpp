// How long a skin waits for a hosted VST 2 plug-in: Debian's impulse reverb
// loaded through the VST 2 value loader (module, entry, effect, adapter),
// prepared at 48 kHz with 512-sample blocks, and released (effect closed,
// module freed), wall time per phase, for the first round (the module read
// from disk and initialised) and the median of the later ones.
#include "dsp/CAudioInitSetup.h"
#include "hosting/vst2/CVSTPluginPropertyLoader.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr const char* kImpulseReverb = "/usr/lib/vst/lsp-plugins/impulse-reverb-stereo.so";
constexpr int kRounds = 11;

struct Phases
{
    double load = 0.0;
    double prepare = 0.0;
    double release = 0.0;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main()
{
    if (access(kImpulseReverb, R_OK) != 0)
    {
        std::printf("%s is not installed (lsp-plugins-vst)\n", kImpulseReverb);
        return 0;
    }
    Orvik::Audio::DSP::CAudioInitSetup setup;
    setup.sampleRate = 48000.0;
    setup.maxBlockSize = 512;
    setup.inputsCount = 2;
    setup.outputsCount = 2;
    std::vector<Phases> rounds;
    for (int round = 0; round < kRounds; ++round)
    {
        Phases phases;
        Orvik::Audio::VSTHost::CVSTPluginPropertyLoader loader;
        auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Orvik::DataModel::Objects::IDynamicPropertyValue> value(loader.Load(kImpulseReverb));
        phases.load = MillisecondsSince(start);
        auto* plugin = dynamic_cast<Orvik::Audio::VSTHost::CVSTPluginPropertyValue*>(value.get());
        if (plugin == nullptr || plugin->GetPlugin() == nullptr)
        {
            std::printf("%s did not load\n", kImpulseReverb);
            return 1;
        }
        start = std::chrono::steady_clock::now();
        plugin->Init(setup);
        phases.prepare = MillisecondsSince(start);
        start = std::chrono::steady_clock::now();
        value.reset();
        phases.release = MillisecondsSince(start);
        rounds.push_back(phases);
    }
    std::vector<double> load;
    std::vector<double> prepare;
    std::vector<double> release;
    for (std::size_t k = 1; k < rounds.size(); ++k)
    {
        load.push_back(rounds[k].load);
        prepare.push_back(rounds[k].prepare);
        release.push_back(rounds[k].release);
    }
    std::printf("impulse-reverb-stereo.so through the VST 2 loader, 48 kHz, 512-sample blocks (ms):\n");
    std::printf("  first round:  load %.2f, prepare %.2f, release %.2f\n", rounds[0].load, rounds[0].prepare,
                rounds[0].release);
    std::printf("  later rounds (median of %d): load %.2f, prepare %.2f, release %.2f\n", kRounds - 1,
                Median(load), Median(prepare), Median(release));
    return 0;
}
