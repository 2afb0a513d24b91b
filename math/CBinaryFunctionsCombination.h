#pragma once

#include "math/IBinaryFunction.h"
#include "math/TNFunctionsCombination.h"

namespace Orvik::Math
{
// A surface whose value at (x, y) is combine(first(x, y), second(x, y)): the
// binary operators of formulas of x and y.
class CBinaryFunctionsCombination : public TNFunctionsCombination<IBinaryFunction>
{
public:
    // The registry's object: the shared average function three times; not owned.
    CBinaryFunctionsCombination();
    CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                const IBinaryFunction* combineFunction, bool owned);
    CBinaryFunctionsCombination(const CBinaryFunctionsCombination& other) = default;

    // A copy of the average function.
    IBinaryFunction* CreateDefault() const override;
    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override;
    const char* GetTypeId() const override;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CBinaryFunctionsCombination>
{
    static constexpr const char* Id = "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}";
};
} // namespace Orvik::Runtime
