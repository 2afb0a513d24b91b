#pragma once

#include "foundation/serialization/IWriteDataStream.h"
#include "scripting/addons/CASDictionaryDataStream.h"

namespace Orvik::AngelScriptEngine
{
// Writes an object's values into a script dictionary: nested objects as
// nested dictionaries, bytes as Base64 texts, numbers as int64 or double
// entries. Writing a key again replaces its entry.
class CASDictionaryWriteDataStream : public Serialization::IWriteDataStream, private CASDictionaryDataStream
{
public:
    // The dictionary stays the caller's and must outlive the stream.
    CASDictionaryWriteDataStream(asIScriptEngine* engine, CScriptDictionary* dictionary,
                                 const CASDictionaryWriteDataStream* contextStream = nullptr);

    // Stores nothing when the writer fails.
    bool WriteObject(const char* name, const Serialization::ISerialize& writer) override;
    bool WriteData(const char* name, const void* data, std::int64_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteInt64(const char* name, const std::int64_t& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteBool(const char* name, const bool& value) override;
    const Containers::IConstNamedAttributes* GetContext() const override { return Context(); }
};
} // namespace Orvik::AngelScriptEngine
