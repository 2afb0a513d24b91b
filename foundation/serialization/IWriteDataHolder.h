#pragma once

#include <cstdint>

namespace Orvik::Serialization
{
class ISerialize;

// The writes of a write stream for one unnamed value, with the same rules.
class IWriteDataHolder
{
public:
    virtual bool WriteObject(const ISerialize& writer) = 0;
    virtual bool WriteData(const void* data, std::int64_t size) = 0;
    virtual bool WriteString(const char* text) = 0;
    virtual bool WriteDouble(const double& value) = 0;
    virtual bool WriteFloat(const float& value) = 0;
    virtual bool WriteInt64(const std::int64_t& value) = 0;
    virtual bool WriteInt(const int& value) = 0;
    virtual bool WriteBool(const bool& value) = 0;
    virtual ~IWriteDataHolder() = default;
};
} // namespace Orvik::Serialization
