// Save and restore of the host chunk of the product's plug-in holding five
// impulse responses of 3 s of stereo 48 kHz samples: the time of each phase
// (wall, user and system CPU), its page faults and the heap it takes above
// what was live before it, over a few rounds (the first meets fresh memory).
#include "plugin/benchmarks/CBenchmarkInstance.h"
#include "plugin/tests/CImpulseTestFilter.h"
#include "testsupport/PhaseMeter.h"

#include <cstdio>
#include <vector>

namespace
{
using namespace Orvik::Audio::Plugin;
using Benchmarks::CBenchmarkInstance;

constexpr int kSlots = 5;
constexpr double kRate = 48000.0;
constexpr std::uint64_t kFrames = 3 * 48000;
} // namespace

int main()
{
    Benchmarks::RegisterClasses();

    CBenchmarkInstance source;
    // The impulse-response slots are the custom properties of the graph.
    auto& properties = source.internals->GetInputCustomProperties();
    for (int slot = 0; slot < kSlots && slot < properties.GetCount(); ++slot)
    {
        properties[slot].Adopt(Testing::MakeImpulse(kFrames, kRate, slot + 1));
    }
    std::printf("custom properties: %d\n", properties.GetCount());
    CBenchmarkInstance target;
    std::printf("state: %d impulse responses of 2 x %.0f s at %.0f Hz (%.1f MiB of samples)\n", kSlots,
                static_cast<double>(kFrames) / kRate, kRate,
                kSlots * 2.0 * static_cast<double>(kFrames) * sizeof(float) / (1024.0 * 1024.0));

    // The host's chunk buffer is kept from one save to the next.
    bool restored = true;
    std::vector<char> chunk;
    for (int round = 1; round <= 4; ++round)
    {
        std::printf("round %d\n", round);
        Orvik::TestSupport::MeasurePhase("save", [&] { source.internals->GetChunk(chunk); });
        Orvik::TestSupport::MeasurePhase(
            "restore",
            [&] { restored = target.internals->SetChunk(chunk.data(), chunk.size()) && restored; });
    }
    const std::size_t chunkSize = chunk.size();
    std::printf("chunk: %.1f MiB\n", static_cast<double>(chunkSize) / (1024.0 * 1024.0));
    std::printf("peak resident size: %.1f MiB; restored %s\n", Orvik::TestSupport::PeakResidentMiB(),
                restored ? "whole" : "WITH FAILURES");
    return restored ? 0 : 1;
}
