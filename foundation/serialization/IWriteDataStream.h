#pragma once

#include <cstdint>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Serialization
{
class ISerialize;

// Writes named, typed values. Names and values are copied; the stream keeps no
// pointer to them and never owns the writer given to WriteObject.
class IWriteDataStream
{
public:
    // Creates or replaces the object value of that name and lets the writer fill it.
    virtual bool WriteObject(const char* name, const ISerialize& writer) = 0;
    virtual bool WriteData(const char* name, const void* data, std::int64_t size) = 0;
    // The text may be null: a null string is a valid value.
    virtual bool WriteString(const char* name, const char* text) = 0;
    virtual bool WriteDouble(const char* name, const double& value) = 0;
    virtual bool WriteFloat(const char* name, const float& value) = 0;
    virtual bool WriteInt64(const char* name, const std::int64_t& value) = 0;
    virtual bool WriteInt(const char* name, const int& value) = 0;
    virtual bool WriteBool(const char* name, const bool& value) = 0;
    // The same context as the stream's read view, or null; not owned.
    virtual const Containers::IConstNamedAttributes* GetContext() const = 0;
    virtual ~IWriteDataStream() = default;
};
} // namespace Orvik::Serialization
