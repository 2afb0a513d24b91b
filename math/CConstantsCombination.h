#pragma once

#include "math/IConstant.h"
#include "math/TNFunctionsCombination.h"

namespace Orvik::Math
{
// A constant whose value is combine(first value, second value): the binary
// operators of constant formulas.
class CConstantsCombination : public TNFunctionsCombination<IConstant>
{
public:
    // The registry's object: two constants 0 averaged, all owned.
    CConstantsCombination();
    CConstantsCombination(const IConstant* func1, const IConstant* func2,
                          const IBinaryFunction* combineFunction, bool owned);
    CConstantsCombination(const CConstantsCombination& other) = default;

    // A new constant 0.
    IConstant* CreateDefault() const override;
    double GetValue() const override;
    IConstant* Clone() const override;
    const char* GetTypeId() const override;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CConstantsCombination>
{
    static constexpr const char* Id = "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}";
};
} // namespace Orvik::Runtime
