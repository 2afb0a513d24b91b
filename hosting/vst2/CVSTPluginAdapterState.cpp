// The state record of a hosted VST 2 effect.
#include "hosting/vst2/CVSTPluginAdapter.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "hosting/vst2/VSTStoredValues.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <memory>
#include <string>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

bool CVSTPluginAdapter::Serialize(Serialization::IWriteDataStream& stream) const
{
    const AEffect& effect = *m_caller.GetEffect();
    bool written = stream.WriteInt("version", 2);
    written = stream.WriteBool("bypassed", m_processor->IsBypassed()) && written;
    written = stream.WriteInt("uniqueID", effect.uniqueID) && written;
    if (effect.flags & effFlagsProgramChunks)
    {
        void* chunk = nullptr;
        std::intptr_t size = m_caller.Dispatch(effGetChunk, 0, 0, &chunk);
        if (!chunk || size < 0)
            size = 0;
        written = stream.WriteData("chunk", chunk, size) && written;
    }
    else
    {
        for (int index = 0; index < effect.numParams; ++index)
        {
            double value = m_caller.GetParameter(index);
            written = stream.WriteDouble(("p" + std::to_string(index)).c_str(), value) && written;
        }
    }
    written = stream.WriteInt("programNumber", int(m_caller.Dispatch(effGetProgram))) && written;
    char name[96] = {};
    m_caller.Dispatch(effGetProgramName, 0, 0, name);
    name[sizeof name - 1] = '\0';
    written = stream.WriteString("programName", name) && written;
    return written && !m_caller.IsFailed();
}

bool CVSTPluginAdapter::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const AEffect& effect = *m_caller.GetEffect();
    const bool incremental = stream.GetFlag();
    int version = m_stateVersion;
    if (stream.ReadInt("version", version))
        m_stateVersion = version;
    else if (!incremental)
        m_stateVersion = 1;

    bool bypassed = m_processor->IsBypassed();
    bool hasBypassed = stream.ReadBool("bypassed", bypassed);
    if (hasBypassed)
        m_processor->SetBypass(bypassed);

    int uniqueID = 0;
    bool hasUniqueID = stream.ReadInt("uniqueID", uniqueID);
    if (hasUniqueID && uniqueID != effect.uniqueID)
        return false;

    const bool chunks = (effect.flags & effFlagsProgramChunks) != 0;
    bool hasChunk = false;
    if (chunks)
    {
        unsigned char* data = nullptr;
        std::int64_t size = 0;
        hasChunk = stream.ReadData("chunk", data, size);
        std::unique_ptr<unsigned char[]> owned(data);
        if (hasChunk && data && size >= 1)
            m_caller.Dispatch(effSetChunk, m_stateVersion > 1 ? 0 : 1, std::intptr_t(size), data);
    }

    if (m_stateVersion > 1)
    {
        int program = 0;
        // Only a program the effect has is selected.
        if (stream.ReadInt("programNumber", program) && program >= 0 && program < effect.numPrograms)
            m_caller.Dispatch(effSetProgram, 0, program);
        char* text = nullptr;
        if (stream.ReadString("programName", text) && text)
        {
            std::unique_ptr<char[]> owned(text);
            char name[kVSTNameBufferSize];
            CopyVSTName(text, std::string::npos, name);
            m_caller.Dispatch(effSetProgramName, 0, 0, name);
        }
    }

    if (!chunks)
    {
        for (int index = 0; index < effect.numParams; ++index)
        {
            double stored = 0.0;
            if (!stream.ReadDouble(("p" + std::to_string(index)).c_str(), stored))
            {
                // A missing value resets the parameter, unless the stream is partial.
                if (!incremental)
                    m_caller.SetParameter(index, 0.0f);
                continue;
            }
            float value;
            if (ToVSTParameterValue(stored, value))
                m_caller.SetParameter(index, value);
        }
    }
    if (incremental)
        return true;
    return hasBypassed && hasUniqueID && (!chunks || hasChunk);
}
} // namespace Orvik::Audio::VSTHost
