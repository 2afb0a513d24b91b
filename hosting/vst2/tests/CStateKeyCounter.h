/*
 * Measures how many entries a state produces by posing as the stream it is written to. The static
 * entry point runs the state's own Serialize against a temporary counter, and the write methods
 * all funnel into one increment.
 */
#pragma once

#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Audio::VSTHost::Testing
{
// Counts the values a state writes, nested objects as one, keeping none.
class CStateKeyCounter : public Serialization::IWriteDataStream
{
public:
    static int Count(const Serialization::ISerialize& state)
    {
        CStateKeyCounter counter;
        state.Serialize(counter);
        return counter.m_count;
    }

    // The nested object's Serialize is not called, so it adds 1 however many values it holds.
    bool WriteObject(const char*, const Serialization::ISerialize&) override { return Counted(); }
    bool WriteData(const char*, const void*, std::int64_t) override { return Counted(); }
    bool WriteString(const char*, const char*) override { return Counted(); }
    bool WriteDouble(const char*, const double&) override { return Counted(); }
    bool WriteFloat(const char*, const float&) override { return Counted(); }
    bool WriteInt64(const char*, const std::int64_t&) override { return Counted(); }
    bool WriteInt(const char*, const int&) override { return Counted(); }
    bool WriteBool(const char*, const bool&) override { return Counted(); }
    // A state counted here has to cope with a null context.
    const Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

private:
    bool Counted()
    {
        ++m_count;
        // Reports success so that a state which stops at a failed write still goes through all its
        // values.
        return true;
    }

    int m_count = 0;
};
} // namespace Orvik::Audio::VSTHost::Testing
