#pragma once

#include "math/TLUTFunction.h"

namespace Orvik::Math
{
// A lookup-table function whose x axis is shifted by offsetValue (in units of
// x) and wrapped once back over the range: v = x + offsetValue, less the
// range's width when v passes max; the table then clamps and interpolates v
// as usual. Kept so that stored curves of this class still read.
template <class LT> class TDeprecatedCircularLUTFunction : public TLUTFunction<LT>
{
public:
    using typename TLUTFunction<LT>::ValueType;

    TDeprecatedCircularLUTFunction() = default;
    TDeprecatedCircularLUTFunction(int n, typename LT::Function function, ValueType minimum,
                                   ValueType maximum)
        : TLUTFunction<LT>(n, function, minimum, maximum)
    {
    }
    TDeprecatedCircularLUTFunction(const TDeprecatedCircularLUTFunction&) = default;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const bool result =
            stream.WriteObject("table", Serialization::TLookupTableSerializer<LT>(this->GetTable()));
        return stream.WriteFloat("offsetValue", m_offsetValue) && result;
    }

    // True only when both "table" and "offsetValue" were read.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::TLookupTableDeSerializer<LT> reader(this->GetTable());
        const bool result = stream.ReadObject("table", reader);
        return stream.ReadFloat("offsetValue", m_offsetValue) && result;
    }

    const char* GetTypeId() const override
    {
        return Runtime::TTypeIdentity<TDeprecatedCircularLUTFunction>::Id;
    }

    double Evaluate(double x) const override
    {
        const LT& table = this->GetTable();
        ValueType v = static_cast<ValueType>(x) + static_cast<ValueType>(m_offsetValue);
        if (v > table.GetMax())
        {
            v -= table.GetMax() - table.GetMin();
        }
        return static_cast<double>(table.Evaluate(v));
    }

    IFunction* Clone() const override { return new TDeprecatedCircularLUTFunction(*this); }

    float GetOffsetValue() const { return m_offsetValue; }
    void SetOffsetValue(float offsetValue) { m_offsetValue = offsetValue; }

private:
    float m_offsetValue = 0.0f;
};

using CFloatSplineDeprecatedCircularLUTFunction = TDeprecatedCircularLUTFunction<
    Core::TLookupTable<float, Core::TConstrainedSplineInterpolator<float, float>>>;
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CFloatSplineDeprecatedCircularLUTFunction>
{
    static constexpr const char* Id = "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}";
};
} // namespace Orvik::Runtime
