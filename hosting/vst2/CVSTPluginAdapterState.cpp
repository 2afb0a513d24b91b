// The state record of a hosted VST 2 effect.
#include "hosting/vst2/CVSTPluginAdapter.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "hosting/vst2/VSTEffectCheck.h"
#include "hosting/vst2/VSTStoredValues.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
// The largest chunk a state record takes from a plug-in. A project keeps
// the record, so a plug-in holding its samples in the chunk must fit; a
// claim beyond it is no state anyone can hold.
constexpr std::int64_t kMaxVSTStateChunkBytes = std::int64_t(1) << 30;
} // namespace

// Failures reach the caller as false, never as an exception: what WriteState throws ends here as
// one log line. Entries written before the throw are already in the stream, hence "whole" in the
// message.
bool CVSTPluginAdapter::Serialize(Serialization::IWriteDataStream& stream) const
{
    try
    {
        return WriteState(stream);
    }
    catch (const std::exception& error)
    {
        LogState("could not be saved whole: ", error.what());
        return false;
    }
}

// As with Serialize, an exception becomes a log line and false. What ReadState applied before it
// stays applied; there is no rollback.
bool CVSTPluginAdapter::DeSerialize(const Serialization::IReadDataStream& stream)
{
    try
    {
        return ReadState(stream);
    }
    catch (const std::exception& error)
    {
        LogState("could not be restored whole: ", error.what());
        return false;
    }
}

// The terminate risk of noexcept is met by the inner catch: building the line may itself run out
// of memory. Without a log nothing is built.
void CVSTPluginAdapter::LogState(const char* text, const char* detail) const noexcept
{
    if (!m_log)
        return;
    try
    {
        const std::string line =
            "The state of the plug-in \"" + std::string(m_info.GetName()) + "\" " + text + detail;
        m_log->Log(Core::IMessageLog::WarningLevel, line.c_str(), 0);
    }
    catch (const std::exception&)
    {
        // No memory even for the line: the result tells the caller.
    }
}

bool CVSTPluginAdapter::WriteState(Serialization::IWriteDataStream& stream) const
{
    const AEffect& effect = *m_caller->GetEffect();
    bool written = stream.WriteInt("version", 2);
    // The write stands left of "&& written" here and below, so a failed entry never short-circuits
    // the ones after it; the result still remembers the failure.
    written = stream.WriteBool("bypassed", m_processor->IsBypassed()) && written;
    written = stream.WriteInt("uniqueID", ReadVSTEffectField(effect.uniqueID)) && written;
    if (ReadVSTEffectField(effect.flags) & effFlagsProgramChunks)
    {
        void* chunk = nullptr;
        // Index 0 asks for the chunk of the whole bank, which is why ReadState sends version 2
        // chunks back with index 0. The effect sets the pointer and returns the byte count.
        std::intptr_t size = m_caller->Dispatch(effGetChunk, 0, 0, &chunk);
        // A null pointer or a negative size is written as an empty chunk entry, so no bytes are
        // read through a bad pair.
        if (!chunk || size < 0)
            size = 0;
        // The limit is 2^30 bytes, shown as 1024 MiB after the shift by 20. A larger claim drops
        // the entry and is logged, but leaves the result as it was.
        if (std::int64_t(size) > kMaxVSTStateChunkBytes)
        {
            const std::string claim = std::to_string(size) + " bytes claimed, above the " +
                                      std::to_string(kMaxVSTStateChunkBytes >> 20) + " MiB a state holds.";
            LogState("keeps no chunk: ", claim.c_str());
        }
        else
        {
            // Caught here and not in Serialize, so that the program number and name are still
            // written after the chunk failed.
            try
            {
                written = stream.WriteData("chunk", chunk, size) && written;
            }
            catch (const std::bad_alloc&)
            {
                LogState("keeps no chunk: ", "no memory for its bytes.");
            }
        }
    }
    else
    {
        // Parameters the plug-in did not have when it was loaded are not its
        // state: the count it reports may have moved anywhere since.
        const int params = ReadVSTEffectCounts(effect).params;
        // With 10 parameters at load, a reported 12 gives 10, a reported 4 gives 4 and a negative
        // count gives 0.
        const int count = std::clamp(params, 0, m_processor->GetParams().GetCount());
        for (int index = 0; index < count; ++index)
        {
            double value = m_caller->GetParameter(index);
            written = stream.WriteDouble(("p" + std::to_string(index)).c_str(), value) && written;
        }
    }
    written = stream.WriteInt("programNumber", int(m_caller->Dispatch(effGetProgram))) && written;
    char name[96] = {};
    m_caller->Dispatch(effGetProgramName, 0, 0, name);
    // The effect fills the buffer itself, so the last byte is forced to zero before the text is
    // used as a string.
    name[sizeof name - 1] = '\0';
    written = stream.WriteString("programName", name) && written;
    // An effect that threw during any of these calls is called no more, so the values gathered
    // after that are not its state and the record counts as failed.
    return written && !m_caller->IsFailed();
}

bool CVSTPluginAdapter::ReadState(const Serialization::IReadDataStream& stream)
{
    const AEffect& effect = *m_caller->GetEffect();
    const CVSTEffectCounts counts = ReadVSTEffectCounts(effect);
    // An effect whose counts left their bounds is not run, and takes no state.
    if (!AreVSTEffectCountsValid(counts))
    {
        LogState("is not restored: ", "the plug-in reports channel, parameter or program counts out of bounds.");
        return false;
    }
    const bool incremental = stream.GetFlag();
    // A full record without a version is version 1; a partial one without it keeps the version
    // read before. The number decides below how the chunk is sent and whether program entries are
    // read.
    int version = m_stateVersion;
    if (stream.ReadInt("version", version))
        m_stateVersion = version;
    else if (!incremental)
        m_stateVersion = 1;

    bool bypassed = m_processor->IsBypassed();
    bool hasBypassed = stream.ReadBool("bypassed", bypassed);
    if (hasBypassed)
        m_processor->SetBypass(bypassed);

    // A record of another plug-in stops here, before its chunk, program or parameters can reach
    // the effect. A record without an ID goes on, but a full one then ends in false.
    int uniqueID = 0;
    bool hasUniqueID = stream.ReadInt("uniqueID", uniqueID);
    if (hasUniqueID && uniqueID != ReadVSTEffectField(effect.uniqueID))
        return false;

    const bool chunks = (ReadVSTEffectField(effect.flags) & effFlagsProgramChunks) != 0;
    bool hasChunk = false;
    if (chunks)
    {
        unsigned char* data = nullptr;
        std::int64_t size = 0;
        hasChunk = stream.ReadData("chunk", data, size);
        // The buffer is handed over by the read and is freed on leaving the block, so it lives
        // through the effSetChunk call.
        std::unique_ptr<unsigned char[]> owned(data);
        // Index 0 restores a whole bank, index 1 only the current program, which is what a version
        // 1 record holds. An empty chunk is not sent.
        if (hasChunk && data && size >= 1)
            m_caller->Dispatch(effSetChunk, m_stateVersion > 1 ? 0 : 1, std::intptr_t(size), data);
    }

    // The program is chosen after the chunk, which may replace the whole bank, and before the
    // parameters, since selecting a program can overwrite them. The name follows the selection
    // because it goes to the current program.
    if (m_stateVersion > 1)
    {
        int program = 0;
        // Only a program the effect has is selected.
        if (stream.ReadInt("programNumber", program) && program >= 0 && program < counts.programs)
            m_caller->Dispatch(effSetProgram, 0, program);
        char* text = nullptr;
        if (stream.ReadString("programName", text) && text)
        {
            std::unique_ptr<char[]> owned(text);
            char name[kVSTNameBufferSize];
            CopyVSTName(text, std::string::npos, name);
            m_caller->Dispatch(effSetProgramName, 0, 0, name);
        }
    }

    if (!chunks)
    {
        const int count = std::clamp(counts.params, 0, m_processor->GetParams().GetCount());
        for (int index = 0; index < count; ++index)
        {
            double stored = 0.0;
            if (!stream.ReadDouble(("p" + std::to_string(index)).c_str(), stored))
            {
                // A missing value resets the parameter, unless the stream is partial.
                if (!incremental)
                    m_caller->SetParameter(index, 0.0f);
                continue;
            }
            float value;
            // A stored number that cannot be converted leaves the parameter at its present value;
            // unlike a missing one, it does not reset it.
            if (ToVSTParameterValue(stored, value))
                m_caller->SetParameter(index, value);
        }
    }
    if (incremental)
        return true;
    // A full record must hold the bypass flag, the ID and, for a chunk effect, the chunk. Missing
    // parameters or program entries do not make it fail.
    return hasBypassed && hasUniqueID && (!chunks || hasChunk);
}
} // namespace Orvik::Audio::VSTHost
