#pragma once

#include <cstdint>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Serialization
{
class IDeSerialize;

// The reads of a read stream for one unnamed value, with the same rules; there
// is no copy-into-buffer read.
class IReadDataHolder
{
public:
    virtual bool GetFlag() const = 0;
    virtual bool ReadObject(IDeSerialize& reader) const = 0;
    virtual bool ReadData(unsigned char*& data, std::int64_t& size) const = 0;
    virtual bool ReadData(unsigned char*& data, int& size) const = 0;
    virtual bool ReadString(char*& text) const = 0;
    virtual bool ReadDouble(double& value) const = 0;
    virtual bool ReadFloat(float& value) const = 0;
    virtual bool ReadInt64(std::int64_t& value) const = 0;
    virtual bool ReadInt(int& value) const = 0;
    virtual bool ReadBool(bool& value) const = 0;
    virtual const Containers::IConstNamedAttributes* GetContext() const = 0;
    virtual ~IReadDataHolder() = default;
};
} // namespace Orvik::Serialization
