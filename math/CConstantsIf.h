#pragma once

#include "math/IConstant.h"
#include "math/TIfFunction.h"

#include "foundation/runtime/TTypeIdentity.h"

// A constant that is its then operand's value where its condition is true
// (below or above zero), and its else operand's value elsewhere.
class CConstantsIf : public TIfFunction<Orvik::Math::IConstant>
{
public:
    // The registry factory's object: it refers, without owning them, to three
    // shared default operands, and is meant to be read from a stream at once.
    CConstantsIf();
    CConstantsIf(Orvik::Math::IConstant* condition, Orvik::Math::IConstant* thenOperand,
                 Orvik::Math::IConstant* elseOperand, int owned);
    CConstantsIf(const CConstantsIf& other) = default;

    // A new constant of value 0.
    Orvik::Math::IConstant* CreateDefaultOperand() const override;
    // Evaluates the condition, then only the operand it selects.
    double GetValue() const override;
    Orvik::Math::IConstant* Clone() const override;
    const char* GetTypeId() const override;
};

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<::CConstantsIf>
{
    static constexpr const char* Id = "{549EE09F-9F56-4242-88D7-AE4A6F915E8B}";
};
} // namespace Orvik::Runtime
