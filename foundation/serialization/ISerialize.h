#pragma once

namespace Orvik::Serialization
{
class IWriteDataStream;

// An object that can save its state as named, typed values into a write stream.
class ISerialize
{
public:
    // Writes every value the object owns under fixed names; true when every
    // write that matters succeeded.
    virtual bool Serialize(IWriteDataStream& stream) const = 0;
    virtual ~ISerialize() = default;
};
} // namespace Orvik::Serialization
