/*
 * Reads strings, nested dictionaries and a set of context attributes out of a script dictionary. A
 * stream passes a context request to the stream it was given for that, until one that serves as
 * its own answers. That one reads its dictionary's metadata on the first request and keeps the
 * result for later ones.
 */
#include "scripting/addons/CASDictionaryDataStream.h"

#include <scriptarray.h>
#include <scriptdictionary.h>

namespace Orvik::AngelScriptEngine
{
CASDictionaryDataStream::CASDictionaryDataStream(asIScriptEngine* engine, CScriptDictionary* dictionary,
                                                 const CASDictionaryDataStream* contextStream)
    : m_engine(engine), m_dictionary(dictionary),
      m_contextStream(contextStream != nullptr ? contextStream : this),
      m_stringTypeId(engine->GetTypeIdByDecl("string")),
      m_dictionaryTypeId(engine->GetTypeIdByDecl("dictionary@"))
{
}

CASDictionaryDataStream::~CASDictionaryDataStream() = default;

std::optional<std::string> CASDictionaryDataStream::GetString(const char* key) const
{
    std::string text;
    if (key == nullptr || !m_dictionary->Get(key, &text, m_stringTypeId))
    {
        return std::nullopt;
    }
    return text;
}

// The type id is that of a handle, so Get fills in a pointer, and the caller owns a reference it
// must release, as Context does.
CScriptDictionary* CASDictionaryDataStream::GetDictionary(const char* key) const
{
    CScriptDictionary* nested = nullptr;
    if (key == nullptr || !m_dictionary->Get(key, &nested, m_dictionaryTypeId))
    {
        return nullptr;
    }
    return nested;
}

const Containers::IConstNamedAttributes* CASDictionaryDataStream::Context() const
{
    if (m_contextStream != this)
    {
        return m_contextStream->Context();
    }
    if (!m_contextRead)
    {
        // Set before the lookup so that missing metadata is remembered as well: m_context then
        // stays null and later calls return null at once.
        m_contextRead = true;
        if (CScriptDictionary* metadata = GetDictionary("[@METADATA]"))
        {
            m_context = std::make_unique<Containers::CNamedAttributes>();
            if (CScriptArray* keys = metadata->GetKeys())
            {
                for (asUINT i = 0; i < keys->GetSize(); ++i)
                {
                    const auto& key = *static_cast<const std::string*>(keys->At(i));
                    std::string value;
                    // An entry that Get does not give as a string is left out of the attributes.
                    if (metadata->Get(key, &value, m_stringTypeId))
                    {
                        m_context->SetAttribute(key.c_str(), value.c_str());
                    }
                }
                keys->Release();
            }
            metadata->Release();
        }
    }
    return m_context.get();
}
} // namespace Orvik::AngelScriptEngine
