/*
 * Turns a sub-skin's record into named stream fields and back, and answers the type query through
 * which code holding only the property-value interface reaches the concrete record. One class id
 * string serves that query, GetTypeId and IsEqual alike.
 */
#include "skin/ui/CSubSkinPersistentData.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
constexpr const char* kClassId = Runtime::TTypeIdentity<CSubSkinPersistentData>::Id;

bool IsOwnClass(const char* typeId)
{
    // Ids are compared by text, so equal strings at different addresses match; null is refused
    // before strcmp could read it.
    return typeId != nullptr && std::strcmp(typeId, kClassId) == 0;
}
} // namespace

const void* CSubSkinPersistentData::GetInterface(const char* typeId) const
{
    // The untyped pointer comes from this exact class, so a caller must cast it back to this class
    // and not to a base.
    return IsOwnClass(typeId) ? this : nullptr;
}

void* CSubSkinPersistentData::GetInterface(const char* typeId)
{
    return IsOwnClass(typeId) ? this : nullptr;
}

bool CSubSkinPersistentData::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = true;
    // Any other kind is left out of the stream, and reading such a record leaves the reader's kind
    // as it was.
    if (m_kind == kFile || m_kind == kString)
        result = stream.WriteString("srcType", m_kind == kFile ? "file" : "string");
    // The write stands before the && so that an earlier failure is remembered but does not stop
    // the later fields.
    result = stream.WriteString("src", m_source.c_str()) && result;
    return stream.WriteObject("state", m_state) && result;
}

bool CSubSkinPersistentData::DeSerialize(const Serialization::IReadDataStream& stream)
{
    char* kind = nullptr;
    if (stream.ReadString("srcType", kind))
    {
        // Takes over the buffer the stream handed out, so it is freed on leaving the block.
        const std::unique_ptr<char[]> kept(kind);
        if (kind != nullptr && std::strcmp(kind, "file") == 0)
            m_kind = kFile;
        else if (kind != nullptr && std::strcmp(kind, "string") == 0)
            m_kind = kString;
    }
    char* source = nullptr;
    const bool sourceRead = stream.ReadString("src", source);
    if (sourceRead)
    {
        const std::unique_ptr<char[]> kept(source);
        m_source = source != nullptr ? source : "";
    }
    const bool stateRead = stream.ReadObject("state", m_state);
    return (sourceRead && stateRead) || stream.GetFlag();
}

const char* CSubSkinPersistentData::GetTypeId() const
{
    return kClassId;
}

DataModel::Objects::IDynamicPropertyValue* CSubSkinPersistentData::Clone() const
{
    auto* copy = new CSubSkinPersistentData();
    copy->m_kind = m_kind;
    copy->m_source = m_source;
    copy->m_state = m_state;
    return copy;
}

bool CSubSkinPersistentData::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    const auto* data = static_cast<const CSubSkinPersistentData*>(other.GetInterface(kClassId));
    // Equality here means the same object: a clone with equal fields is unequal to its source.
    return data == this;
}
} // namespace Orvik::AppEngine
