#pragma once

#include "plugin/vst2/abi/AEffect.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <cstring>
#include <string>
#include <vector>

namespace Orvik::Audio::VSTHost::Testing
{
// An in-process effect with programs of parameter values (or one opaque
// chunk) that records every call it receives, for the readers and writers
// of state and files.
class CRecordingVSTEffect
{
public:
    struct Call
    {
        std::int32_t opcode;
        std::int32_t index;
        std::intptr_t value;
        // Filled for effSetProgramName alone; other calls leave it empty.
        std::string text;
    };
    // Opcodes of the parameter calls, kept apart from the dispatcher's.
    static constexpr std::int32_t kSetParameter = -1;

    CRecordingVSTEffect(int programs, int params, bool chunks = false)
    {
        effect.magic = OrvikExt::VSTPlugin::kEffectMagic;
        effect.dispatcher = &Dispatch;
        effect.setParameter = &SetParameter;
        effect.getParameter = &GetParameter;
        effect.processReplacing = &Process;
        effect.numPrograms = programs;
        effect.numParams = params;
        effect.numInputs = 2;
        effect.numOutputs = 2;
        effect.flags = chunks ? OrvikExt::VSTPlugin::effFlagsProgramChunks : 0;
        effect.uniqueID = 0x54657374;
        effect.version = 7;
        // The static callbacks find their object through this pointer, so the object has to stay
        // at its address while a caller uses the effect.
        effect.object = this;
        // Keeps at least one slot even for 0 programs, so that the selected program 0 has a name
        // and values to index; numPrograms still reports the count as given.
        names.resize(std::size_t(programs > 0 ? programs : 1));
        values.assign(names.size(), std::vector<float>(std::size_t(params), 0.0f));
        for (std::size_t p = 0; p < names.size(); ++p)
            names[p] = "Program " + std::to_string(p);
    }

    OrvikExt::VSTPlugin::AEffect effect{};
    std::vector<std::string> names;
    std::vector<std::vector<float>> values;
    std::vector<std::uint8_t> bankChunk{1, 2, 3};
    std::vector<std::uint8_t> programChunk{4, 5};
    std::int32_t program = 0;
    std::vector<Call> calls;

    std::vector<float>& Current() { return values[std::size_t(program)]; }

private:
    static CRecordingVSTEffect& Of(OrvikExt::VSTPlugin::AEffect* e)
    {
        return *static_cast<CRecordingVSTEffect*>(e->object);
    }

    static std::intptr_t Dispatch(OrvikExt::VSTPlugin::AEffect* e, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float)
    {
        using namespace OrvikExt::VSTPlugin;
        CRecordingVSTEffect& self = Of(e);
        Call call{opcode, index, value, {}};
        std::intptr_t answer = 0;
        switch (opcode)
        {
        case effGetProgram:
            answer = self.program;
            break;
        case effSetProgram:
            // An index outside the programs leaves the selection alone, yet the call is still
            // logged below with its value, so a test can detect it.
            if (value >= 0 && std::size_t(value) < self.names.size())
                self.program = std::int32_t(value);
            break;
        case effSetProgramName:
            call.text = static_cast<const char*>(ptr);
            // Renames the selected program, so a caller naming several has to send effSetProgram
            // before each name.
            self.names[std::size_t(self.program)] = call.text;
            break;
        case effGetProgramName:
            std::strcpy(static_cast<char*>(ptr), self.names[std::size_t(self.program)].c_str());
            break;
        case effGetChunk:
        {
            // Index 0 stands for the whole bank, other values for the single program.
            std::vector<std::uint8_t>& chunk = index == 0 ? self.bankChunk : self.programChunk;
            *static_cast<void**>(ptr) = chunk.data();
            // The caller gets the size as the answer and a pointer into this object's own vector,
            // with no copy made. A later effSetChunk of the same kind may move that storage.
            answer = std::intptr_t(chunk.size());
            break;
        }
        case effSetChunk:
        {
            // Here value is the byte count; the bytes are copied, so the caller keeps its buffer.
            auto* bytes = static_cast<const std::uint8_t*>(ptr);
            (index == 0 ? self.bankChunk : self.programChunk).assign(bytes, bytes + value);
            break;
        }
        default:
            break;
        }
        // Logged after the switch so that the entry includes the text taken from the pointer.
        self.calls.push_back(call);
        return answer;
    }

    static void SetParameter(OrvikExt::VSTPlugin::AEffect* e, std::int32_t index, float value)
    {
        CRecordingVSTEffect& self = Of(e);
        // Logged before the range check, so a write to a parameter that does not exist shows up in
        // the log though it changes no value.
        self.calls.push_back({kSetParameter, index, 0, {}});
        if (index >= 0 && index < self.effect.numParams)
            self.Current()[std::size_t(index)] = value;
    }

    // Reads leave no entry in the log, so a test that expects an empty log still passes after
    // parameters were only read. An index out of range reads 0.
    static float GetParameter(OrvikExt::VSTPlugin::AEffect* e, std::int32_t index)
    {
        CRecordingVSTEffect& self = Of(e);
        return index >= 0 && index < self.effect.numParams ? self.Current()[std::size_t(index)] : 0.0f;
    }

    static void Process(OrvikExt::VSTPlugin::AEffect*, float**, float**, std::int32_t) {}
};
} // namespace Orvik::Audio::VSTHost::Testing
