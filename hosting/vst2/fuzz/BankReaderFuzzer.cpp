// Feeds arbitrary bytes as a program or bank file to a recording effect
// whose program and parameter counts come from the first two bytes. A
// refused image must not have reached the effect at all; an accepted one
// only within the effect's programs and parameters.
#include "hosting/vst2/CVSTEffectCaller.h"
#include "hosting/vst2/VSTPresetData.h"
#include "hosting/vst2/tests/CRecordingVSTEffect.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using Orvik::Audio::VSTHost::Testing::CRecordingVSTEffect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    int programs = data[0] % 5;
    int params = data[1] % 9;
    CRecordingVSTEffect effect(programs, params, (data[0] & 0x80) != 0);
    Orvik::Audio::VSTHost::CVSTEffectCaller caller(&effect.effect);
    bool applied = Orvik::Audio::VSTHost::ReadVSTPresetData(caller, data + 2, size - 2);
    if (!applied && !effect.calls.empty())
        std::abort();
    for (const CRecordingVSTEffect::Call& call : effect.calls)
    {
        bool program = call.opcode == OrvikExt::VSTPlugin::effSetProgram;
        bool parameter = call.opcode == CRecordingVSTEffect::kSetParameter;
        if ((program && (call.value < 0 || call.value >= programs)) || (parameter && call.index >= params))
            std::abort();
        if (call.opcode == OrvikExt::VSTPlugin::effSetProgramName && call.text.size() > 24)
            std::abort();
    }
    std::vector<std::uint8_t> written;
    Orvik::Audio::VSTHost::WriteVSTPresetData(caller, data[1] & 1, written);
    return 0;
}
