#pragma once

#include "math/IBinaryFunction.h"
#include "math/ISetConstantValue.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// A flat surface: the same value for every (x, y).
class CConstantBinaryFunction : public virtual IBinaryFunction, public virtual ISetConstantValue
{
public:
    // The registry factory makes one of value 0.
    explicit CConstantBinaryFunction(double value = 0.0);
    CConstantBinaryFunction(const CConstantBinaryFunction& other);

    double Evaluate(double x, double y) const override;
    void SetConstantValue(double value) override;
    IBinaryFunction* Clone() const override;
    const char* GetTypeId() const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // On a stream without "value": 0 and false when complete, unchanged and
    // true when partial.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    double m_value;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CConstantBinaryFunction>
{
    static constexpr const char* Id = "{D21815E0-885C-4996-B493-90E08E953055}";
};
} // namespace Orvik::Runtime
