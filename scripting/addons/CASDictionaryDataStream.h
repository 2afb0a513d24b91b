#pragma once

#include "foundation/containers/CNamedAttributes.h"
#include "scripting/binding/AngelScript.h"

#include <memory>
#include <optional>
#include <string>

namespace AngelScript
{
class CScriptDictionary;
}

namespace Orvik::AngelScriptEngine
{
// What the dictionary read and write streams share: the dictionary, its
// engine's type ids and the context, the string entries of the nested
// dictionary "[@METADATA]" of the root stream's dictionary.
class CASDictionaryDataStream
{
public:
    CASDictionaryDataStream(const CASDictionaryDataStream&) = delete;
    CASDictionaryDataStream& operator=(const CASDictionaryDataStream&) = delete;

protected:
    // A null context stream makes this stream a root, its own context stream.
    CASDictionaryDataStream(asIScriptEngine* engine, CScriptDictionary* dictionary,
                            const CASDictionaryDataStream* contextStream);
    ~CASDictionaryDataStream();

    const Containers::IConstNamedAttributes* Context() const;

    std::optional<std::string> GetString(const char* key) const;
    // The nested dictionary of the entry with a reference for the caller, or null.
    CScriptDictionary* GetDictionary(const char* key) const;

    asIScriptEngine* m_engine;
    CScriptDictionary* m_dictionary;
    const CASDictionaryDataStream* m_contextStream;
    int m_stringTypeId;
    int m_dictionaryTypeId;

private:
    mutable bool m_contextRead = false;
    mutable std::unique_ptr<Containers::CNamedAttributes> m_context;
};
} // namespace Orvik::AngelScriptEngine
