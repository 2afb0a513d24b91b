#pragma once

#include <cstdint>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Serialization
{
class IDeSerialize;

// Reads named, typed values. A read succeeds only when a value of that name and
// exactly that kind is stored (a stream may say it converts text); a failed read
// returns false and leaves its outputs untouched. Blocks and texts returned by
// ReadData and ReadString belong to the caller, who frees them with array delete.
class IReadDataStream
{
public:
    // True when the stream holds only part of an object's values: a reader then
    // keeps its current value for every name it does not find.
    virtual bool GetFlag() const = 0;
    // Calls the reader's DeSerialize over the nested values of the object value
    // and returns its result; false when there is no object value of that name.
    virtual bool ReadObject(const char* name, IDeSerialize& reader) const = 0;
    // A new copy of a bytes value, or null and 0 for an empty value.
    virtual bool ReadData(const char* name, unsigned char*& data, std::int64_t& size) const = 0;
    // The same with the size narrowed to 32 bits.
    virtual bool ReadData(const char* name, unsigned char*& data, int& size) const = 0;
    // A new copy of a string value; null for a null string.
    virtual bool ReadString(const char* name, char*& text) const = 0;
    virtual bool ReadDouble(const char* name, double& value) const = 0;
    virtual bool ReadFloat(const char* name, float& value) const = 0;
    virtual bool ReadInt64(const char* name, std::int64_t& value) const = 0;
    virtual bool ReadInt(const char* name, int& value) const = 0;
    virtual bool ReadBool(const char* name, bool& value) const = 0;
    // Copies a bytes value into the caller's buffer of the given size:
    // - no bytes value of that name: false;
    // - null buffer: size set to the value's size, true (a size query);
    // - empty value: size set to 0, true;
    // - buffer smaller than the value: size set to the value's size, nothing copied, false;
    // - otherwise the bytes are copied, size set to the value's size, true.
    // Beware that an lvalue of type unsigned char* selects the allocating overload.
    virtual bool ReadData(const char* name, void* buffer, std::int64_t& size) const = 0;
    // Why the stream is being read ("ApplicativeContext"), or null; not owned.
    virtual const Containers::IConstNamedAttributes* GetContext() const = 0;
    virtual ~IReadDataStream() = default;
};
} // namespace Orvik::Serialization
