#pragma once

#include "math/IConstant.h"
#include "math/ISetConstantValue.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// The number that formula trees and constant combinations hold.
class CConstant : public virtual IConstant, public virtual ISetConstantValue
{
public:
    // The registry factory makes one of value 0.
    explicit CConstant(double value = 0.0);
    CConstant(const CConstant& other);

    double GetValue() const override;
    void SetConstantValue(double value) override;
    IConstant* Clone() const override;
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
template <> struct TTypeIdentity<Math::CConstant>
{
    static constexpr const char* Id = "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";
};
} // namespace Orvik::Runtime
