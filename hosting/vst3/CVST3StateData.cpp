/*
 * Keeps a plug-in's state as named values in m_values, filled from a read stream and written out
 * again as they are. DeSerialize treats each key on its own, so one missing key does not stop the
 * others from being taken.
 */
#include "hosting/vst3/CVST3StateData.h"

#include <memory>

namespace Orvik::Audio::VST3Host
{
namespace
{
using Serialization::CMemDataObject;
using Serialization::IReadDataStream;

// Marks a missing key: removed unless the stream is partial.
bool Missing(const IReadDataStream& stream, CMemDataObject& values, const char* name)
{
    if (!stream.GetFlag())
        values.RemoveValue(name);
    // Returned as false so that CopyBytes can pass it on as its own "not found".
    return false;
}

bool CopyBytes(const IReadDataStream& stream, CMemDataObject& values, const char* name)
{
    unsigned char* data = nullptr;
    std::int64_t size = 0;
    if (!stream.ReadData(name, data, size))
        return Missing(stream, values, name);
    // The array from ReadData is owned here and freed on return.
    std::unique_ptr<unsigned char[]> owned(data);
    values.WriteData(name, data, size);
    return true;
}
} // namespace

bool CVST3StateData::Serialize(Serialization::IWriteDataStream& stream) const
{
    return m_values.WriteValues(stream);
}

bool CVST3StateData::DeSerialize(const IReadDataStream& stream)
{
    int version = 0;
    bool hasVersion = stream.ReadInt("version", version);
    if (hasVersion)
        m_values.WriteInt("version", version);
    else
        Missing(stream, m_values, "version");
    bool bypassed = false;
    bool hasBypassed = stream.ReadBool("bypassed", bypassed);
    if (hasBypassed)
        m_values.WriteBool("bypassed", bypassed);
    else
        Missing(stream, m_values, "bypassed");
    bool hasChunk = CopyBytes(stream, m_values, "chunk");
    // This result is ignored, so a record without a controller chunk still counts as complete.
    CopyBytes(stream, m_values, "controllerChunk");
    return stream.GetFlag() || (hasVersion && hasBypassed && hasChunk);
}
} // namespace Orvik::Audio::VST3Host
