#pragma once

#include "math/IBinaryFunction.h"
#include "math/TIfFunction.h"

#include "foundation/runtime/TTypeIdentity.h"

// A surface that is its then operand where its condition is true (below or
// above zero) at (x, y), and its else operand elsewhere.
class CBinaryFunctionsIf : public TIfFunction<Orvik::Math::IBinaryFunction>
{
public:
    // The registry factory's object: it refers, without owning them, to three
    // shared default operands, and is meant to be read from a stream at once.
    CBinaryFunctionsIf();
    CBinaryFunctionsIf(Orvik::Math::IBinaryFunction* condition, Orvik::Math::IBinaryFunction* thenOperand,
                       Orvik::Math::IBinaryFunction* elseOperand, int owned);
    CBinaryFunctionsIf(const CBinaryFunctionsIf& other) = default;

    // A clone of the shared average function.
    Orvik::Math::IBinaryFunction* CreateDefaultOperand() const override;
    // Evaluates the condition, then only the operand it selects.
    double Evaluate(double x, double y) const override;
    Orvik::Math::IBinaryFunction* Clone() const override;
    const char* GetTypeId() const override;
};

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<::CBinaryFunctionsIf>
{
    static constexpr const char* Id = "{3CBEA486-8961-436A-8448-1A70D5E80E37}";
};
} // namespace Orvik::Runtime
