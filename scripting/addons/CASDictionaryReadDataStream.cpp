/*
 * Answers typed read requests by looking the name up in a script dictionary. Byte and string reads
 * start from the entry's text, while numbers and bools try the entry's own type first and fall
 * back on parsing its text. The narrow overloads go through the wide ones and convert the result.
 * ReadObject wraps a nested dictionary in a temporary stream and hands on the context stream, so
 * that deeper levels share the root's context.
 */
#include "scripting/addons/CASDictionaryReadDataStream.h"

#include "foundation/core/Base64.h"
#include "foundation/serialization/IDeSerialize.h"

#include <scriptdictionary.h>

#include <cstring>
#include <locale>
#include <sstream>

namespace Orvik::AngelScriptEngine
{
CASDictionaryReadDataStream::CASDictionaryReadDataStream(asIScriptEngine* engine,
                                                         CScriptDictionary* dictionary,
                                                         const CASDictionaryReadDataStream* contextStream)
    : CASDictionaryDataStream(engine, dictionary, contextStream)
{
}

bool CASDictionaryReadDataStream::ReadObject(const char* name, Serialization::IDeSerialize& reader) const
{
    // The reference is held until the reader has finished, because the temporary stream keeps only
    // a bare pointer to the nested dictionary.
    CScriptDictionary* nested = GetDictionary(name);
    if (nested == nullptr)
    {
        return false;
    }
    const CASDictionaryReadDataStream stream(
        m_engine, nested, static_cast<const CASDictionaryReadDataStream*>(m_contextStream));
    const bool result = reader.DeSerialize(stream);
    nested->Release();
    return result;
}

bool CASDictionaryReadDataStream::DecodedLength(const char* name, std::string& text,
                                                std::size_t& length) const
{
    std::optional<std::string> entry = GetString(name);
    if (!entry)
    {
        return false;
    }
    // The text goes out along with its decoded length, so that the callers decode the very text
    // that was validated, without a second lookup.
    text = std::move(*entry);
    return Core::Base64Validate(text.c_str(), text.size(), length);
}

bool CASDictionaryReadDataStream::ReadData(const char* name, unsigned char*& data, std::int64_t& size) const
{
    std::string text;
    std::size_t length = 0;
    if (!DecodedLength(name, text, length))
    {
        return false;
    }
    data = Core::Base64Decode(text.c_str(), &length);
    size = std::int64_t(length);
    return true;
}

bool CASDictionaryReadDataStream::ReadData(const char* name, unsigned char*& data, int& size) const
{
    std::int64_t wide = 0;
    if (!ReadData(name, data, wide))
    {
        return false;
    }
    size = int(wide);
    return true;
}

bool CASDictionaryReadDataStream::ReadData(const char* name, void* buffer, std::int64_t& size) const
{
    std::string text;
    std::size_t length = 0;
    if (!DecodedLength(name, text, length))
    {
        return false;
    }
    const std::int64_t needed = std::int64_t(length);
    // A null buffer asks for the size only. For the entry "AQID", which holds 3 bytes, a null
    // buffer gives size 3 and true, a size of 2 gives 3 and false with nothing written, and a size
    // of 3 or more decodes.
    if (buffer == nullptr)
    {
        size = needed;
        return true;
    }
    if (size < needed)
    {
        size = needed;
        return false;
    }
    size = std::int64_t(Core::Base64DecodeInto(static_cast<unsigned char*>(buffer), text.c_str()));
    return true;
}

bool CASDictionaryReadDataStream::ReadString(const char* name, char*& text) const
{
    const std::optional<std::string> entry = GetString(name);
    if (!entry)
    {
        return false;
    }
    // The extra byte takes the terminator that c_str() supplies. The array passes to the caller,
    // who has to free it with delete[].
    text = new char[entry->size() + 1];
    std::memcpy(text, entry->c_str(), entry->size() + 1);
    return true;
}

template <class T> bool CASDictionaryReadDataStream::ParseText(const char* name, T& value) const
{
    const std::optional<std::string> entry = GetString(name);
    if (!entry)
    {
        return false;
    }
    std::istringstream stream(*entry);
    // A new stream takes the global locale, and one with a decimal comma would stop reading "1.5"
    // after the 1.
    stream.imbue(std::locale::classic());
    // A failed extraction can still overwrite its target, so a local takes it and the caller's
    // value stays as it was. Characters after the number are ignored: "12abc" read as an integer
    // gives 12.
    T parsed{};
    stream >> parsed;
    if (stream.fail())
    {
        return false;
    }
    value = parsed;
    return true;
}

bool CASDictionaryReadDataStream::ReadDouble(const char* name, double& value) const
{
    if (name == nullptr)
    {
        return false;
    }
    const int typeId = m_dictionary->GetTypeId(name);
    // Primitive type ids run from 0 to asTYPEID_DOUBLE. An absent key answers a negative id and
    // object types lie above the range, so both go on to ParseText.
    if (typeId != m_stringTypeId && typeId >= 0 && typeId <= asTYPEID_DOUBLE &&
        m_dictionary->Get(name, value))
    {
        return true;
    }
    return ParseText(name, value);
}

bool CASDictionaryReadDataStream::ReadFloat(const char* name, float& value) const
{
    double wide = 0;
    if (ReadDouble(name, wide))
    {
        value = float(wide);
        return true;
    }
    return ParseText(name, value);
}

bool CASDictionaryReadDataStream::ReadInt64(const char* name, std::int64_t& value) const
{
    if (name == nullptr)
    {
        return false;
    }
    const int typeId = m_dictionary->GetTypeId(name);
    asINT64 typed = 0;
    if (typeId != m_stringTypeId && typeId >= 0 && typeId <= asTYPEID_DOUBLE &&
        m_dictionary->Get(name, typed))
    {
        value = typed;
        return true;
    }
    return ParseText(name, value);
}

bool CASDictionaryReadDataStream::ReadInt(const char* name, int& value) const
{
    std::int64_t wide = 0;
    if (ReadInt64(name, wide))
    {
        value = int(wide);
        return true;
    }
    return ParseText(name, value);
}

bool CASDictionaryReadDataStream::ReadBool(const char* name, bool& value) const
{
    if (name == nullptr)
    {
        return false;
    }
    bool typed = false;
    // Only an entry stored as a bool is taken directly. A text must start with a number here,
    // since the stream reads bools as digits: "1" gives true, "0" gives false and "true" fails.
    if (m_dictionary->GetTypeId(name) == asTYPEID_BOOL && m_dictionary->Get(name, &typed, asTYPEID_BOOL))
    {
        value = typed;
        return true;
    }
    return ParseText(name, value);
}
} // namespace Orvik::AngelScriptEngine
