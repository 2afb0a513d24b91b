#pragma once

#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/ISerializable.h"

namespace Orvik::Audio::VST3Host
{
// A VST 3 state record kept while no instance is loaded, so that the state
// survives unchanged until an instance takes it.
class CVST3StateData : public virtual Serialization::ISerializable
{
public:
    CVST3StateData() = default;
    CVST3StateData(const CVST3StateData& other) : m_values(other.m_values) {}
    CVST3StateData& operator=(const CVST3StateData&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Takes "version", "bypassed", "chunk" and "controllerChunk": present
    // ones replace the kept values, missing ones are removed unless the
    // stream is partial. True when the first three were present, or the
    // stream is partial.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const Serialization::CMemDataObject& GetValues() const { return m_values; }

private:
    Serialization::CMemDataObject m_values;
};
} // namespace Orvik::Audio::VST3Host
