/*
 * Stores typed values as entries of a script dictionary, choosing for each the entry type that the
 * matching reader looks for. Floats and ints widen into the double and int64 writers, and bytes
 * become a text that goes through WriteString. A nested object is first written into a new
 * dictionary, which is attached to this one only when its writer succeeds. A null name is refused
 * before it reaches the dictionary.
 */
#include "scripting/addons/CASDictionaryWriteDataStream.h"

#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/TextEncodings.h"

#include <scriptdictionary.h>

#include <memory>
#include <string>

namespace Orvik::AngelScriptEngine
{
CASDictionaryWriteDataStream::CASDictionaryWriteDataStream(asIScriptEngine* engine,
                                                           CScriptDictionary* dictionary,
                                                           const CASDictionaryWriteDataStream* contextStream)
    : CASDictionaryDataStream(engine, dictionary, contextStream)
{
}

bool CASDictionaryWriteDataStream::WriteObject(const char* name, const Serialization::ISerialize& writer)
{
    CScriptDictionary* nested = name != nullptr ? CScriptDictionary::Create(m_engine) : nullptr;
    if (nested == nullptr)
    {
        return false;
    }
    bool result = false;
    {
        // A nested writer's context is its own new dictionary's: none.
        CASDictionaryWriteDataStream stream(m_engine, nested);
        result = writer.Serialize(stream);
    }
    if (result)
    {
        // The value is passed as the address of the handle, and the entry takes a reference of its
        // own. The Release below therefore drops only this method's reference, on success and on
        // failure alike.
        m_dictionary->Set(name, &nested, m_dictionaryTypeId);
    }
    nested->Release();
    return result;
}

bool CASDictionaryWriteDataStream::WriteData(const char* name, const void* data, std::int64_t size)
{
    // A negative size counts as zero. The encoded text is owned here and can go at the end of the
    // method, because WriteString copies it into a std::string.
    const std::unique_ptr<char[]> text(Serialization::EncodeBase64(data, size > 0 ? std::size_t(size) : 0));
    return WriteString(name, text.get());
}

bool CASDictionaryWriteDataStream::WriteString(const char* name, const char* text)
{
    if (name == nullptr)
    {
        return false;
    }
    // A null text is stored as an empty string, so the key exists afterwards.
    std::string value = text != nullptr ? text : "";
    m_dictionary->Set(name, &value, m_stringTypeId);
    return true;
}

bool CASDictionaryWriteDataStream::WriteDouble(const char* name, const double& value)
{
    if (name == nullptr)
    {
        return false;
    }
    m_dictionary->Set(name, value);
    return true;
}

bool CASDictionaryWriteDataStream::WriteFloat(const char* name, const float& value)
{
    return WriteDouble(name, double(value));
}

bool CASDictionaryWriteDataStream::WriteInt64(const char* name, const std::int64_t& value)
{
    if (name == nullptr)
    {
        return false;
    }
    // The cast matches the add-on's integer type exactly, so that the call picks the int64
    // overload and not the double one.
    m_dictionary->Set(name, asINT64(value));
    return true;
}

bool CASDictionaryWriteDataStream::WriteInt(const char* name, const int& value)
{
    return WriteInt64(name, std::int64_t(value));
}

bool CASDictionaryWriteDataStream::WriteBool(const char* name, const bool& value)
{
    if (name == nullptr)
    {
        return false;
    }
    // Set takes a pointer to non-const, hence the local copy. The bool type id is what ReadBool
    // tests for.
    bool stored = value;
    m_dictionary->Set(name, &stored, asTYPEID_BOOL);
    return true;
}
} // namespace Orvik::AngelScriptEngine
