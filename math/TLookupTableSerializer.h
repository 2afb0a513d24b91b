#pragma once

#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <bit>
#include <cstdint>

namespace Orvik::Serialization
{
// Writes a lookup table (not owned, must outlive the call): "min" and "max"
// as floats or doubles after the table's element type, "valuesCount", and
// "values", the samples in order as they lie in memory (IEEE 754,
// little-endian), guards excluded. True when all four writes succeed.
template <class LT> class TLookupTableSerializer : public virtual ISerialize
{
    static_assert(std::endian::native == std::endian::little, "stored samples are little-endian");

public:
    explicit TLookupTableSerializer(const LT& table) : m_table(table) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        using T = typename LT::ValueType;
        const int count = m_table.GetCount();
        bool result = Write(stream, "min", m_table.GetMin());
        result = Write(stream, "max", m_table.GetMax()) && result;
        result = stream.WriteInt("valuesCount", count) && result;
        result = stream.WriteData("values", m_table.GetSamples(),
                                  static_cast<std::int64_t>(count) * static_cast<std::int64_t>(sizeof(T))) &&
                 result;
        return result;
    }

private:
    static bool Write(IWriteDataStream& stream, const char* name, const float& value)
    {
        return stream.WriteFloat(name, value);
    }
    static bool Write(IWriteDataStream& stream, const char* name, const double& value)
    {
        return stream.WriteDouble(name, value);
    }

    const LT& m_table;
};
} // namespace Orvik::Serialization
