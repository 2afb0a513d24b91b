/*
 * Keeps a state snapshot as an XML document and lends it out as a stream, for reading through a
 * const value and for writing through a mutable one. To be stored itself, the whole document is
 * flattened into one string under a single key, and loading parses that string back.
 */
#include "plugin/CDSPStatePropertyValue.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kRootName = "Root";
constexpr const char* kDataKey = "data";

bool Is(const char* typeId, const char* id)
{
    // Compares the characters, not the pointers, so equal ids held at different addresses match; a
    // null id matches nothing.
    return typeId != nullptr && std::strcmp(typeId, id) == 0;
}
} // namespace

CDSPStatePropertyValue::CDSPStatePropertyValue() : m_document(kRootName, Serialization::kXmlAttributes) {}

CDSPStatePropertyValue::CDSPStatePropertyValue(const CDSPStatePropertyValue& other)
    : m_document(other.m_document)
{
}

const void* CDSPStatePropertyValue::GetInterface(const char* typeId) const
{
    if (Is(typeId, kReadStreamId))
    {
        // The cast to the interface comes before the conversion to void*, because a base subobject
        // can sit at a different address. Callers must cast back to exactly this type.
        return static_cast<const Serialization::IReadDataStream*>(&m_document);
    }
    return nullptr;
}

void* CDSPStatePropertyValue::GetInterface(const char* typeId)
{
    if (Is(typeId, kWriteStreamId))
    {
        return static_cast<Serialization::IWriteDataStream*>(&m_document);
    }
    return nullptr;
}

bool CDSPStatePropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    char* text = nullptr;
    if (!m_document.ToText(text))
    {
        // A document that yields no text still writes the key, with an empty string.
        return stream.WriteString(kDataKey, "");
    }
    const std::unique_ptr<char[]> owned(text);
    return stream.WriteString(kDataKey, owned.get());
}

bool CDSPStatePropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // This flag decides what a missing key means: when set, the document is kept and true is
    // returned; otherwise it is cleared and false is returned.
    const bool partial = stream.GetFlag();
    char* text = nullptr;
    if (!stream.ReadString(kDataKey, text))
    {
        if (!partial)
        {
            m_document.Clear();
        }
        return partial;
    }
    const std::unique_ptr<char[]> owned(text);
    // A text that does not parse leaves the snapshot as it was.
    Serialization::CXmlDataObject parsed(kRootName, Serialization::kXmlAttributes);
    // The trial parse uses a scratch document, so bad text fails before m_document is touched.
    if (!parsed.Parse(owned.get()))
    {
        return partial;
    }
    return m_document.Parse(owned.get());
}

const char* CDSPStatePropertyValue::GetTypeId() const
{
    return Runtime::TTypeIdentity<CDSPStatePropertyValue>::Id;
}

DataModel::Objects::IDynamicPropertyValue* CDSPStatePropertyValue::Clone() const
{
    return new CDSPStatePropertyValue(*this);
}

bool CDSPStatePropertyValue::IsEqual(const IDynamicPropertyValue&) const
{
    // Even a value compared with itself counts as different, so equality cannot reveal an
    // unchanged snapshot.
    return false;
}
} // namespace Orvik::Audio::Plugin
