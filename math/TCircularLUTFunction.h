#pragma once

#include "math/TLUTFunction.h"

#include "foundation/containers/ICount.h"

#include <algorithm>

namespace Orvik::Math
{
// A lookup table read as a ring of samples: the read position is rotated by
// offset sample steps and wraps once with a period of count - 1; positions
// outside the window of valid samples [currentIndex, limit) (which wraps when
// limit < currentIndex; currentIndex == limit means all valid) read the sample
// at currentIndex.
//
// The ring stays usable: count is the table's count, 0 <= offset < count - 1,
// 0 <= currentIndex < count - 1 and 0 <= limit <= count - 1 (offset and
// currentIndex 0 and limit 0 when count < 2), so no read leaves the storage.
// A stored state that breaks this is refused as a whole.
template <class LT> class TCircularLUTFunction : public virtual IFunction, public virtual Containers::ICount
{
public:
    using Table = LT;
    using ValueType = typename LT::ValueType;

    // The registry's object: an empty ring over [0, 0], to be read.
    TCircularLUTFunction() = default;
    TCircularLUTFunction(int n, typename LT::Function function, ValueType minimum, ValueType maximum)
        : m_function(n, function, minimum, maximum), m_count(m_function.GetTable().GetCount())
    {
    }
    TCircularLUTFunction(const TCircularLUTFunction&) = default;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = stream.WriteObject("function", m_function);
        result = stream.WriteInt("offset", m_offset) && result;
        result = stream.WriteInt("currentIndex", m_currentIndex) && result;
        result = stream.WriteInt("count", m_count) && result;
        result = stream.WriteInt("limit", m_limit) && result;
        return result;
    }

    // Reads "function", "offset", "currentIndex", "count" and "limit"; on a
    // partial stream a missing one keeps its current value. Nothing changes
    // unless the read succeeds: every value present and sound (on a complete
    // stream every value present) and the resulting ring usable.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        const bool partial = stream.GetFlag();
        TLUTFunction<LT> function(m_function);
        CVisitingReader functionReader(function);
        int offset = m_offset;
        int currentIndex = m_currentIndex;
        int count = m_count;
        int limit = m_limit;
        const bool hasFunction = stream.ReadObject("function", functionReader);
        bool all = stream.ReadInt("offset", offset);
        all = stream.ReadInt("currentIndex", currentIndex) && all;
        all = stream.ReadInt("count", count) && all;
        all = stream.ReadInt("limit", limit) && all;
        if (!partial && !(hasFunction && all))
        {
            return false;
        }
        const int tableCount = function.GetTable().GetCount();
        if ((functionReader.visited && !hasFunction) || count != tableCount ||
            !IsUsableWindow(tableCount, offset, currentIndex, limit))
        {
            return false;
        }
        m_function.GetTable() = function.GetTable();
        m_offset = offset;
        m_currentIndex = currentIndex;
        m_count = count;
        m_limit = limit;
        return true;
    }

    const char* GetTypeId() const override { return Runtime::TTypeIdentity<TCircularLUTFunction>::Id; }

    double Evaluate(double x) const override
    {
        const LT& table = m_function.GetTable();
        ValueType p = table.GetPosition(static_cast<ValueType>(x)) + static_cast<ValueType>(m_offset);
        const ValueType period = static_cast<ValueType>(std::max(m_count - 1, 0));
        if (p >= period)
        {
            p -= period;
        }
        const ValueType c = static_cast<ValueType>(m_currentIndex);
        const ValueType l = static_cast<ValueType>(m_limit);
        const bool valid =
            m_currentIndex == m_limit || (m_currentIndex < m_limit ? (p >= c && p < l) : (p >= c || p < l));
        return static_cast<double>(valid ? table.ReadAt(p) : table.GetSample(m_currentIndex));
    }

    IFunction* Clone() const override { return new TCircularLUTFunction(*this); }

    int GetCount() const override { return m_count; }

    // Resizes the ring and its table, whose samples are all 0 afterwards; an
    // offset or currentIndex that no longer fits becomes 0 and the limit is
    // brought down to the new end.
    void SetCount(int n) override
    {
        m_function.GetTable().SetCount(n);
        m_count = m_function.GetTable().GetCount();
        const int period = std::max(m_count - 1, 1);
        if (m_currentIndex >= period)
        {
            m_currentIndex = 0;
        }
        if (m_offset >= period)
        {
            m_offset = 0;
        }
        m_limit = std::min(m_limit, std::max(m_count - 1, 0));
    }

    int GetOffset() const { return m_offset; }
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetLimit() const { return m_limit; }

    // Sets the rotation and the window of valid samples; false, with nothing
    // changed, when they do not fit the ring.
    bool SetWindow(int offset, int currentIndex, int limit)
    {
        if (!IsUsableWindow(m_count, offset, currentIndex, limit))
        {
            return false;
        }
        m_offset = offset;
        m_currentIndex = currentIndex;
        m_limit = limit;
        return true;
    }

    const LT& GetTable() const { return m_function.GetTable(); }

private:
    // Reads the stored function and records that it was present.
    struct CVisitingReader : public virtual Serialization::IDeSerialize
    {
        explicit CVisitingReader(TLUTFunction<LT>& target) : function(target) {}
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            visited = true;
            return function.DeSerialize(stream);
        }

        TLUTFunction<LT>& function;
        bool visited = false;
    };

    static bool IsUsableWindow(int count, int offset, int currentIndex, int limit)
    {
        const int period = std::max(count - 1, 1);
        return offset >= 0 && offset < period && currentIndex >= 0 && currentIndex < period && limit >= 0 &&
               limit <= std::max(count - 1, 0);
    }

    TLUTFunction<LT> m_function;
    int m_offset = 0;
    int m_currentIndex = 0;
    int m_count = 0;
    int m_limit = 0;
};

using CFloatNearestCircularLUTFunction =
    TCircularLUTFunction<Core::TLookupTable<float, Core::TNearestInterpolator<float, float>>>;
using CFloatLinearCircularLUTFunction =
    TCircularLUTFunction<Core::TLookupTable<float, Core::TLinearInterpolator<float, float>>>;
using CFloatSplineCircularLUTFunction =
    TCircularLUTFunction<Core::TLookupTable<float, Core::TConstrainedSplineInterpolator<float, float>>>;
using CDoubleSplineCircularLUTFunction =
    TCircularLUTFunction<Core::TLookupTable<double, Core::TConstrainedSplineInterpolator<double, double>>>;
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CFloatNearestCircularLUTFunction>
{
    static constexpr const char* Id = "{C33C6CF6-09E7-47A3-BDEA-D6859969022E}";
};
template <> struct TTypeIdentity<Math::CFloatLinearCircularLUTFunction>
{
    static constexpr const char* Id = "{1591F27D-516A-4D26-806D-BCAF5444EE31}";
};
template <> struct TTypeIdentity<Math::CFloatSplineCircularLUTFunction>
{
    static constexpr const char* Id = "{AAC13163-0B6E-4a60-A1BE-257878A0B336}";
};
template <> struct TTypeIdentity<Math::CDoubleSplineCircularLUTFunction>
{
    static constexpr const char* Id = "{F659F5AF-E3E2-455d-82B7-F07A47473B31}";
};
} // namespace Orvik::Runtime
