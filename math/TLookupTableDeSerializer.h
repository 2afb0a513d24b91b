#pragma once

#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Orvik::Serialization
{
// The largest sample count a stored table may give. Float tables stop where
// single-precision positions still round within half a sample of the last
// one, so that no read leaves the storage.
template <class T>
inline constexpr int kMaxStoredLookupTableCount = std::is_same_v<T, float> ? (1 << 20) : (1 << 28);

// Reads a lookup table (not owned) written by TLookupTableSerializer.
//
// The table changes only when the stored form is sound: min and max finite,
// with a finite width and sample scale; "values" exactly "valuesCount" samples,
// 0 to kMaxStoredLookupTableCount of them (a table of no points reads 0).
// Otherwise the read fails and the table stays as it was. On a complete
// stream all four values must be present. On a partial stream a missing range
// end keeps the table's, and missing samples keep the table's samples, which
// then only stay when the stored count is the table's own.
template <class LT> class TLookupTableDeSerializer : public virtual IDeSerialize
{
    static_assert(std::endian::native == std::endian::little, "stored samples are little-endian");

public:
    explicit TLookupTableDeSerializer(LT& table) : m_table(table) {}

    // True once DeSerialize ran, so that a caller can tell a missing table.
    bool WasVisited() const { return m_visited; }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        using T = typename LT::ValueType;
        m_visited = true;
        T minimum = m_table.GetMin();
        T maximum = m_table.GetMax();
        int count = m_table.GetCount();
        unsigned char* bytes = nullptr;
        std::int64_t size = 0;
        const bool hasMin = Read(stream, "min", minimum);
        const bool hasMax = Read(stream, "max", maximum);
        const bool hasCount = stream.ReadInt("valuesCount", count);
        const bool hasValues = stream.ReadData("values", bytes, size);
        const std::unique_ptr<unsigned char[]> block(bytes);
        if (!stream.GetFlag() && !(hasMin && hasMax && hasCount && hasValues))
        {
            return false;
        }
        if (!IsSoundRange(minimum, maximum, count))
        {
            return false;
        }
        if (hasValues)
        {
            if (count < 0 || count > kMaxStoredLookupTableCount<T> ||
                size != static_cast<std::int64_t>(count) * static_cast<std::int64_t>(sizeof(T)))
            {
                return false;
            }
            std::vector<T> samples(static_cast<std::size_t>(count));
            if (count > 0)
            {
                std::memcpy(samples.data(), block.get(), static_cast<std::size_t>(size));
            }
            m_table.SetValues(samples.data(), count);
        }
        else if (count != m_table.GetCount())
        {
            return false;
        }
        m_table.SetMin(minimum);
        m_table.SetMax(maximum);
        return true;
    }

private:
    template <class T> static bool IsSoundRange(T minimum, T maximum, int count)
    {
        const T width = maximum - minimum;
        if (!std::isfinite(minimum) || !std::isfinite(maximum) || !std::isfinite(width))
        {
            return false;
        }
        return width == T(0) || std::isfinite(static_cast<T>(std::max(count - 1, 0)) / width);
    }

    static bool Read(const IReadDataStream& stream, const char* name, float& value)
    {
        return stream.ReadFloat(name, value);
    }
    static bool Read(const IReadDataStream& stream, const char* name, double& value)
    {
        return stream.ReadDouble(name, value);
    }

    LT& m_table;
    bool m_visited = false;
};
} // namespace Orvik::Serialization
