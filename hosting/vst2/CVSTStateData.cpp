/*
 * Keeps a plug-in's state record as named values, without needing the plug-in itself. DeSerialize
 * merges a stream into the kept values key by key through the Copy helpers, and Serialize writes
 * out whatever is kept. The stream's flag marks a partial record: keys it lacks then keep their
 * earlier values, whereas a whole record removes them.
 */
#include "hosting/vst2/CVSTStateData.h"

#include <memory>
#include <string>

namespace Orvik::Audio::VSTHost
{
namespace
{
using Serialization::CMemDataObject;
using Serialization::IReadDataStream;

// One key: the stream's value replaces the kept one; a key the stream lacks
// is removed unless the stream is partial. True when the stream had it.
template <class T, class Read, class Write>
bool CopyKey(const IReadDataStream& stream, CMemDataObject& values, const char* name, Read read, Write write)
{
    // Read and write are member pointers, so one body serves the int, bool and double keys.
    T value{};
    if ((stream.*read)(name, value))
    {
        (values.*write)(name, value);
        return true;
    }
    if (!stream.GetFlag())
        values.RemoveValue(name);
    return false;
}

bool CopyBytes(const IReadDataStream& stream, CMemDataObject& values, const char* name)
{
    unsigned char* data = nullptr;
    std::int64_t size = 0;
    if (stream.ReadData(name, data, size))
    {
        // The array from the stream belongs to this function and is freed on leaving the block.
        std::unique_ptr<unsigned char[]> owned(data);
        values.WriteData(name, data, size);
        return true;
    }
    if (!stream.GetFlag())
        values.RemoveValue(name);
    return false;
}

bool CopyString(const IReadDataStream& stream, CMemDataObject& values, const char* name)
{
    char* text = nullptr;
    if (stream.ReadString(name, text))
    {
        std::unique_ptr<char[]> owned(text);
        values.WriteString(name, text);
        return true;
    }
    if (!stream.GetFlag())
        values.RemoveValue(name);
    return false;
}
} // namespace

bool CVSTStateData::Serialize(Serialization::IWriteDataStream& stream) const
{
    return m_values.WriteValues(stream);
}

bool CVSTStateData::DeSerialize(const IReadDataStream& stream)
{
    using Ints = bool (IReadDataStream::*)(const char*, int&) const;
    using Bools = bool (IReadDataStream::*)(const char*, bool&) const;
    using Doubles = bool (IReadDataStream::*)(const char*, double&) const;
    const Ints readInt = &IReadDataStream::ReadInt;
    const Bools readBool = &IReadDataStream::ReadBool;
    const Doubles readDouble = &IReadDataStream::ReadDouble;

    // The version is settled in three steps: 2 by default, then the kept one, then the stream's. A
    // partial stream without a version is thus read by the rules of the kept record.
    int version = 2;
    m_values.ReadInt("version", version);
    bool hasVersion = CopyKey<int>(stream, m_values, "version", readInt, &CMemDataObject::WriteInt);
    if (hasVersion)
        stream.ReadInt("version", version);
    bool hasBypassed = CopyKey<bool>(stream, m_values, "bypassed", readBool, &CMemDataObject::WriteBool);
    bool hasUniqueID = CopyKey<int>(stream, m_values, "uniqueID", readInt, &CMemDataObject::WriteInt);
    bool hasChunk = CopyBytes(stream, m_values, "chunk");
    bool hasProgram = true;
    // A version 1 record is complete without a program number and name, so hasProgram stays true
    // for it.
    if (version > 1)
    {
        bool hasNumber = CopyKey<int>(stream, m_values, "programNumber", readInt, &CMemDataObject::WriteInt);
        bool hasName = CopyString(stream, m_values, "programName");
        hasProgram = hasNumber && hasName;
    }
    // Single parameter values are read only when the stream carries no chunk.
    if (!hasChunk)
    {
        for (int index = 0;; ++index)
        {
            std::string name = "p" + std::to_string(index);
            // The values p0, p1 and so on end at the first missing one. If a whole record has p0
            // and p1 and p0 to p4 were kept, CopyKey removes p2 at the miss, the loop below
            // removes p3 and p4, and the search stops at p5.
            if (CopyKey<double>(stream, m_values, name.c_str(), readDouble, &CMemDataObject::WriteDouble))
                continue;
            // A whole record also drops the values an earlier, longer one left.
            while (!stream.GetFlag() && m_values.HasValue(("p" + std::to_string(++index)).c_str()))
                m_values.RemoveValue(("p" + std::to_string(index)).c_str());
            break;
        }
    }
    // Neither a chunk nor parameter values are required. On false, the keys that were read have
    // still been merged into the kept values.
    return stream.GetFlag() || (hasVersion && hasBypassed && hasUniqueID && hasProgram);
}
} // namespace Orvik::Audio::VSTHost
