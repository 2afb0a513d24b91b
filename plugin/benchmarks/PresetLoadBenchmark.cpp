// The load of a small preset (written by a fresh instance, its impulse-response
// slots empty) into the product's plug-in holding five impulse responses of
// 60 s of stereo 48 kHz samples, as the presets menu loads it: the time of
// each load (wall, user and system CPU), its page faults and the heap it
// takes, over a few rounds; the responses are installed again between them.
#include "plugin/benchmarks/CBenchmarkInstance.h"
#include "plugin/tests/CImpulseTestFilter.h"
#include "testsupport/PhaseMeter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using namespace Orvik::Audio::Plugin;
using Benchmarks::CBenchmarkInstance;

constexpr int kSlots = 5;
constexpr double kRate = 48000.0;
constexpr std::uint64_t kFrames = 60 * 48000;
} // namespace

int main()
{
    Benchmarks::RegisterClasses();

    char folder[] = "/tmp/preset-load-XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        std::printf("no folder for the preset\n");
        return 1;
    }
    const std::string preset = std::string(folder) + "/small.preset";
    CBenchmarkInstance instance;
    if (!instance.internals->SavePreset(preset.c_str(), nullptr))
    {
        std::printf("the preset was not written\n");
        std::filesystem::remove_all(folder);
        return 1;
    }
    auto& properties = instance.internals->GetInputCustomProperties();
    std::printf("state: %d impulse responses of 2 x %.0f s at %.0f Hz (%.1f MiB of samples)\n", kSlots,
                static_cast<double>(kFrames) / kRate, kRate,
                kSlots * 2.0 * static_cast<double>(kFrames) * sizeof(float) / (1024.0 * 1024.0));
    bool loaded = true;
    for (int round = 1; round <= 4; ++round)
    {
        for (int slot = 0; slot < kSlots && slot < properties.GetCount(); ++slot)
        {
            properties[slot].Adopt(Testing::MakeImpulse(kFrames, kRate, round * kSlots + slot));
        }
        instance.internals->FlushInputObjects();
        std::printf("round %d\n", round);
        Orvik::TestSupport::MeasurePhase(
            "preset load",
            [&] { loaded = instance.internals->LoadPresetFile(preset.c_str(), nullptr) && loaded; });
    }
    std::printf("peak resident size: %.1f MiB; loaded %s\n", Orvik::TestSupport::PeakResidentMiB(),
                loaded ? "every time" : "WITH FAILURES");
    std::filesystem::remove_all(folder);
    return loaded ? 0 : 1;
}
