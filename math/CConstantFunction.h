#pragma once

#include "math/IFunction.h"
#include "math/ISetConstantValue.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// A flat curve: the same value for every x, NaN and infinities included.
class CConstantFunction : public virtual IFunction, public virtual ISetConstantValue
{
public:
    // The registry factory makes one of value 0.
    explicit CConstantFunction(double value = 0.0);
    CConstantFunction(const CConstantFunction& other);

    double Evaluate(double x) const override;
    void SetConstantValue(double value) override;
    IFunction* Clone() const override;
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
template <> struct TTypeIdentity<Math::CConstantFunction>
{
    static constexpr const char* Id = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";
};
} // namespace Orvik::Runtime
