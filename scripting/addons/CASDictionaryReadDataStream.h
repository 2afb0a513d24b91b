#pragma once

#include "foundation/serialization/IReadDataStream.h"
#include "scripting/addons/CASDictionaryDataStream.h"

namespace Orvik::AngelScriptEngine
{
// Reads an object's values from a script dictionary: nested objects from
// nested dictionaries, bytes from Base64 texts, numbers and bools from their
// entries or from texts that start with one (in the "C" locale).
class CASDictionaryReadDataStream : public Serialization::IReadDataStream, private CASDictionaryDataStream
{
public:
    // The dictionary stays the caller's and must outlive the stream.
    CASDictionaryReadDataStream(asIScriptEngine* engine, CScriptDictionary* dictionary,
                                const CASDictionaryReadDataStream* contextStream = nullptr);

    bool GetFlag() const override { return false; }
    bool ReadObject(const char* name, Serialization::IDeSerialize& reader) const override;
    // A text that is not Base64 gives false.
    bool ReadData(const char* name, unsigned char*& data, std::int64_t& size) const override;
    bool ReadData(const char* name, unsigned char*& data, int& size) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, std::int64_t& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadData(const char* name, void* buffer, std::int64_t& size) const override;
    const Containers::IConstNamedAttributes* GetContext() const override { return Context(); }

private:
    // The bytes of a Base64 text entry; false when absent or not Base64.
    bool DecodedLength(const char* name, std::string& text, std::size_t& length) const;
    template <class T> bool ParseText(const char* name, T& value) const;
};
} // namespace Orvik::AngelScriptEngine
