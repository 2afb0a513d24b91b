/*
 * Puts objects on the system clipboard as XML text and reads them back, using the clipboard format
 * name to say what the data is. A copy builds a document with the object under "Data" and, for
 * typed copies, its class under "DataType", then stores the text under a name from MakeFormatName.
 * The reading side scans the format names with FindFormat, takes the first match and parses it
 * with ReadFormat. Paste fills an existing object from "Data", while CreateObject uses only
 * "DataType" to make a new one. SetContext affects only documents built after it.
 */
#include "foundation/serialization/CObjectClipboard.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IClipboard.h"
#include "foundation/serialization/ITypeSerializable.h"

#include <climits>
#include <cstring>
#include <memory>

namespace Orvik::Serialization
{
namespace
{
const char kFormatPrefix[] = "_TarnwellAudio_-[";
const char kKindEnd[] = "]-";
const char kRootName[] = "ClipboardData";
const char kDataTypeName[] = "DataType";
const char kClipboardDataName[] = "Data";

// The type part of a format name of the framework whose kind matches (any
// kind when none is given), or null.
const char* MatchKind(const char* format, const char* kind)
{
    // sizeof counts the terminating zero of the array, hence the minus 1 here and in the return
    // below.
    const std::size_t prefixLength = sizeof(kFormatPrefix) - 1;
    if (format == nullptr || std::strncmp(format, kFormatPrefix, prefixLength) != 0)
    {
        return nullptr;
    }
    const char* kindStart = format + prefixLength;
    // The first end mark closes the kind, so a kind must not contain "]-" itself: "a]-b" would be
    // taken as kind "a", with "b]-" at the front of the type part.
    const char* kindEnd = std::strstr(kindStart, kKindEnd);
    if (kindEnd == nullptr)
    {
        return nullptr;
    }
    // A null kind accepts any kind, but an empty one matches only formats whose kind is empty,
    // which is what MakeFormatName makes from null. Comparing lengths first keeps "ab" from
    // matching "abc".
    if (kind != nullptr)
    {
        const auto length = static_cast<std::size_t>(kindEnd - kindStart);
        if (std::strlen(kind) != length || std::memcmp(kindStart, kind, length) != 0)
        {
            return nullptr;
        }
    }
    return kindEnd + sizeof(kKindEnd) - 1;
}

// Whether the type part of a format matches the type asked for (any type when none is given).
bool MatchType(const char* typePart, const char* type)
{
    // Besides an equal name, a class registered under the type asked for matches, so asking for an
    // interface also finds copies named after such a class.
    return type == nullptr || std::strcmp(typePart, type) == 0 || Runtime::IsClassRegistered(typePart, type);
}
} // namespace

void MakeFormatName(const char* type, const char* kind, Core::CCharString& format)
{
    format = kFormatPrefix;
    if (kind != nullptr)
    {
        format.Append(kind);
    }
    format.Append(kKindEnd);
    if (type != nullptr)
    {
        format.Append(type);
    }
}

CObjectClipboard::CObjectClipboard(System::IClipboard& clipboard)
    : m_clipboard(&clipboard), m_context(nullptr)
{
}

void CObjectClipboard::SetContext(const Containers::IConstNamedAttributes* context)
{
    m_context = context;
}

bool CObjectClipboard::Clear()
{
    return m_clipboard->Clear();
}

bool CObjectClipboard::Copy(const ISerialize& object, const char* type, const char* kind)
{
    return CopyObject(object, nullptr, type, kind);
}

bool CObjectClipboard::CopyTyped(const ITypeSerializable& object, const char* type, const char* kind)
{
    return CopyObject(object, object.GetTypeId(), type, kind);
}

bool CObjectClipboard::CopyObject(const ISerialize& object, const char* dataType, const char* type,
                                  const char* kind)
{
    Core::CCharString format;
    MakeFormatName(type != nullptr ? type : dataType, kind, format);
    CXmlDataObject document(kRootName, kXmlAttributes);
    document.SetContext(m_context);
    if (dataType != nullptr && !document.WriteString(kDataTypeName, dataType))
    {
        return false;
    }
    if (!document.WriteObject(kClipboardDataName, object))
    {
        return false;
    }
    char* text = nullptr;
    document.ToText(text);
    const std::unique_ptr<char[]> owned(text);
    const std::size_t size = std::strlen(text) + 1;
    // SetData takes an int, so a text whose size with its terminating zero passes INT_MAX is
    // refused before the cast.
    if (size > static_cast<std::size_t>(INT_MAX))
    {
        return false;
    }
    return m_clipboard->SetData(text, static_cast<int>(size), format.GetCString());
}

// The format is set only on a match. The search stops there, so the last typeTest call is the one
// for the format found, which CanCreateObject relies on.
template <class TypeTest>
bool CObjectClipboard::FindFormat(const char* kind, TypeTest typeTest, Core::CCharString& format)
{
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(m_clipboard->EnumFormats());
    if (formats == nullptr)
    {
        return false;
    }
    for (formats->Reset(); !formats->IsDone(); formats->Next())
    {
        const char* name = formats->GetValue();
        const char* typePart = MatchKind(name, kind);
        if (typePart != nullptr && typeTest(typePart))
        {
            format = name;
            return true;
        }
    }
    return false;
}

bool CObjectClipboard::ReadFormat(const char* format, CXmlDataObject& document)
{
    const std::unique_ptr<Core::IConstBuffer> data(m_clipboard->GetData(format));
    // An empty block has to be turned away here because the check below reads text[length - 1]. A
    // block of 4 bytes holding abc and a zero is parsed with length 3.
    if (data == nullptr || data->GetData() == nullptr || data->GetSize() == 0)
    {
        return false;
    }
    // The text is read with its length: the terminating zero that copies
    // store is dropped, and nothing past the block is ever read.
    const auto* text = static_cast<const char*>(data->GetData());
    std::size_t length = data->GetSize();
    if (text[length - 1] == 0)
    {
        --length;
    }
    document.SetContext(m_context);
    return document.Parse(text, length);
}

// Looks at format names only, so a later Paste can still fail on the content.
bool CObjectClipboard::CanPaste(const char* type, const char* kind)
{
    Core::CCharString format;
    return FindFormat(
        kind, [type](const char* typePart) { return MatchType(typePart, type); }, format);
}

bool CObjectClipboard::CanCreateObject(const char* interfaceId, const char* kind)
{
    if (interfaceId == nullptr)
    {
        return false;
    }
    bool registered = false;
    const auto test = [&](const char* typePart)
    {
        registered = Runtime::IsClassRegistered(typePart, interfaceId);
        return registered || std::strcmp(typePart, interfaceId) == 0;
    };
    Core::CCharString format;
    if (!FindFormat(kind, test, format))
    {
        return false;
    }
    // The type part is itself a class registered for the interface, so the stored data need not be
    // read.
    if (registered)
    {
        return true;
    }
    // A typed copy made under the interface as its type: the stored class decides.
    CXmlDataObject document("Root", kXmlAttributes);
    char* dataType = nullptr;
    if (!ReadFormat(format.GetCString(), document) || !document.ReadString(kDataTypeName, dataType))
    {
        return false;
    }
    const std::unique_ptr<char[]> owned(dataType);
    return Runtime::IsClassRegistered(dataType, interfaceId);
}

bool CObjectClipboard::Paste(IDeSerialize& object, const char* type, const char* kind)
{
    Core::CCharString format;
    if (!FindFormat(
            kind, [type](const char* typePart) { return MatchType(typePart, type); }, format))
    {
        return false;
    }
    CXmlDataObject document("Root", kXmlAttributes);
    // Only the first matching format is tried; if it cannot be read or parsed, no other one is
    // looked at.
    return ReadFormat(format.GetCString(), document) && document.ReadObject(kClipboardDataName, object);
}

void* CObjectClipboard::CreateObject(const char* interfaceId, const char* kind)
{
    // MatchType takes a null type as any type, so a null id has to be turned away before the
    // search.
    if (interfaceId == nullptr)
    {
        return nullptr;
    }
    Core::CCharString format;
    if (!FindFormat(
            kind, [interfaceId](const char* typePart) { return MatchType(typePart, interfaceId); }, format))
    {
        return nullptr;
    }
    CXmlDataObject document("Root", kXmlAttributes);
    char* dataType = nullptr;
    if (!ReadFormat(format.GetCString(), document) || !document.ReadString(kDataTypeName, dataType))
    {
        return nullptr;
    }
    const std::unique_ptr<char[]> owned(dataType);
    return Runtime::CreateRegisteredObject(dataType, interfaceId);
}
} // namespace Orvik::Serialization
