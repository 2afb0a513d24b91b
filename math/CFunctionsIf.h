#pragma once

#include "math/IFunction.h"
#include "math/TIfFunction.h"

#include "foundation/runtime/TTypeIdentity.h"

// A curve that is its then operand where its condition is true (below or
// above zero) at x, and its else operand elsewhere.
class CFunctionsIf : public TIfFunction<Orvik::Math::IFunction>
{
public:
    // The registry factory's object: it refers, without owning them, to three
    // shared default operands, and is meant to be read from a stream at once.
    CFunctionsIf();
    CFunctionsIf(Orvik::Math::IFunction* condition, Orvik::Math::IFunction* thenOperand,
                 Orvik::Math::IFunction* elseOperand, int owned);
    CFunctionsIf(const CFunctionsIf& other) = default;

    // A clone of the shared identity function.
    Orvik::Math::IFunction* CreateDefaultOperand() const override;
    // Evaluates the condition, then only the operand it selects.
    double Evaluate(double x) const override;
    Orvik::Math::IFunction* Clone() const override;
    const char* GetTypeId() const override;
};

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<::CFunctionsIf>
{
    static constexpr const char* Id = "{73BD765D-A0CB-4069-8B58-A08ABA3A88F7}";
};
} // namespace Orvik::Runtime
