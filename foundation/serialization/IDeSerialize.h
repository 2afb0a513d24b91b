#pragma once

namespace Orvik::Serialization
{
class IReadDataStream;

// An object that can restore its state from the named, typed values of a read
// stream. For every missing value it keeps its current one when the stream is
// partial (GetFlag), and applies its own rule for an absent value otherwise.
class IDeSerialize
{
public:
    virtual bool DeSerialize(const IReadDataStream& stream) = 0;
    virtual ~IDeSerialize() = default;
};
} // namespace Orvik::Serialization
