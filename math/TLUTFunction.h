#pragma once

#include "math/IFunction.h"
#include "math/TConstrainedSplineInterpolator.h"
#include "math/TLinearInterpolator.h"
#include "math/TLookupTable.h"
#include "math/TLookupTableDeSerializer.h"
#include "math/TLookupTableSerializer.h"
#include "math/TNearestInterpolator.h"

#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Math
{
// A lookup table (Core::TLookupTable) as a curve value: evaluated, cloned,
// stored as the object "table" and recreated by class GUID. A float table
// receives x converted to float, and its result is widened.
template <class LT> class TLUTFunction : public virtual IFunction
{
public:
    using Table = LT;
    using ValueType = typename LT::ValueType;

    // The registry's object: an empty table over [0, 0], to be read or filled.
    TLUTFunction() = default;
    // n samples of the function (or zeros without one) over [minimum, maximum].
    TLUTFunction(int n, typename LT::Function function, ValueType minimum, ValueType maximum)
        : m_table(n, function, minimum, maximum)
    {
    }
    TLUTFunction(const TLUTFunction&) = default;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteObject("table", Serialization::TLookupTableSerializer<LT>(m_table));
    }

    // A missing "table" keeps the table on a partial stream and fails on a
    // complete one; a stored table that is not sound fails and changes nothing.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::TLookupTableDeSerializer<LT> reader(m_table);
        const bool read = stream.ReadObject("table", reader);
        return reader.WasVisited() ? read : stream.GetFlag();
    }

    const char* GetTypeId() const override { return Runtime::TTypeIdentity<TLUTFunction>::Id; }

    double Evaluate(double x) const override
    {
        return static_cast<double>(m_table.Evaluate(static_cast<ValueType>(x)));
    }

    IFunction* Clone() const override { return new TLUTFunction(*this); }

    LT& GetTable() { return m_table; }
    const LT& GetTable() const { return m_table; }

private:
    LT m_table;
};

using CFloatNearestLUTFunction =
    TLUTFunction<Core::TLookupTable<float, Core::TNearestInterpolator<float, float>>>;
using CFloatLinearLUTFunction =
    TLUTFunction<Core::TLookupTable<float, Core::TLinearInterpolator<float, float>>>;
using CFloatSplineLUTFunction =
    TLUTFunction<Core::TLookupTable<float, Core::TConstrainedSplineInterpolator<float, float>>>;
using CDoubleNearestLUTFunction =
    TLUTFunction<Core::TLookupTable<double, Core::TNearestInterpolator<double, double>>>;
using CDoubleLinearLUTFunction =
    TLUTFunction<Core::TLookupTable<double, Core::TLinearInterpolator<double, double>>>;
using CDoubleSplineLUTFunction =
    TLUTFunction<Core::TLookupTable<double, Core::TConstrainedSplineInterpolator<double, double>>>;
} // namespace Orvik::Math

namespace Orvik::Runtime
{
// The class GUIDs of the lookup-table functions, part of the stored formats.
template <> struct TTypeIdentity<Math::CFloatNearestLUTFunction>
{
    static constexpr const char* Id = "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}";
};
template <> struct TTypeIdentity<Math::CFloatLinearLUTFunction>
{
    static constexpr const char* Id = "{1AB22102-22F5-45b9-BDAF-54B85C61968F}";
};
template <> struct TTypeIdentity<Math::CFloatSplineLUTFunction>
{
    static constexpr const char* Id = "{CBE364D9-829B-4dd4-91B0-69DE39D28923}";
};
template <> struct TTypeIdentity<Math::CDoubleNearestLUTFunction>
{
    static constexpr const char* Id = "{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}";
};
template <> struct TTypeIdentity<Math::CDoubleLinearLUTFunction>
{
    static constexpr const char* Id = "{0DC93898-2AE9-4dea-B435-A1E7D2862B8E}";
};
template <> struct TTypeIdentity<Math::CDoubleSplineLUTFunction>
{
    static constexpr const char* Id = "{629B2D7F-DC01-4b8f-807A-404F3C396155}";
};
} // namespace Orvik::Runtime
