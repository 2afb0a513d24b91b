#pragma once

#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/ISerializable.h"

namespace Orvik::Audio::VSTHost
{
// A VST 2 state record kept while no instance is loaded, so that the state
// survives unchanged until an instance takes it.
class CVSTStateData : public virtual Serialization::ISerializable
{
public:
    CVSTStateData() = default;
    CVSTStateData(const CVSTStateData& other) : m_values(other.m_values) {}
    CVSTStateData& operator=(const CVSTStateData&) = delete;

    // Every kept value under its own name and kind.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Takes the record's keys: present ones replace the kept values, missing
    // ones are removed unless the stream is partial. True when the record's
    // version, bypass state and identifier (and, from version 2, the program
    // number and name) were present, or the stream is partial.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const Serialization::CMemDataObject& GetValues() const { return m_values; }
    // Whether a record was kept: an instance may take it (it names the
    // plug-in and its bypass state).
    bool HoldsRecord() const { return m_values.HasValue("uniqueID") && m_values.HasValue("bypassed"); }

private:
    Serialization::CMemDataObject m_values;
};
} // namespace Orvik::Audio::VSTHost
