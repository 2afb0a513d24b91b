#pragma once

#include "math/IFunction.h"
#include "math/TNFunctionsCombination.h"

namespace Orvik::Math
{
// A curve whose value at x is combine(first(x), second(x)): the binary
// operators of formulas of x.
class CFunctionsCombination : public TNFunctionsCombination<IFunction>
{
public:
    // The registry's object: the shared identity twice, averaged; not owned.
    CFunctionsCombination();
    CFunctionsCombination(const IFunction* func1, const IFunction* func2,
                          const IBinaryFunction* combineFunction, bool owned);
    CFunctionsCombination(const CFunctionsCombination& other) = default;

    // A copy of the identity function.
    IFunction* CreateDefault() const override;
    double Evaluate(double x) const override;
    IFunction* Clone() const override;
    const char* GetTypeId() const override;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CFunctionsCombination>
{
    static constexpr const char* Id = "{FA439331-DF20-4e00-8922-1FEEE83F9B39}";
};
} // namespace Orvik::Runtime
