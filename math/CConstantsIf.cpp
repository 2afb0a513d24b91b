/*
 * Picks one of two constants by the value of a third at each request. The base class keeps the
 * operands and makes the choice; this class adds the evaluation and the default operand.
 */
#include "math/CConstantsIf.h"

#include "math/CConstant.h"

namespace
{
// The operands of factory-made conditionals: never written, never deleted.
Orvik::Math::IConstant* SharedZero()
{
    // Built on the first call and kept until the program ends, so conditionals can point to it
    // without owning it.
    static Orvik::Math::CConstant zero(0.0);
    return &zero;
}
} // namespace

CConstantsIf::CConstantsIf() : TIfFunction(SharedZero(), SharedZero(), SharedZero(), 0) {}

CConstantsIf::CConstantsIf(Orvik::Math::IConstant* condition, Orvik::Math::IConstant* thenOperand,
                           Orvik::Math::IConstant* elseOperand, int owned)
    : TIfFunction(condition, thenOperand, elseOperand, owned)
{
}

Orvik::Math::IConstant* CConstantsIf::CreateDefaultOperand() const
{
    return new Orvik::Math::CConstant(0.0);
}

double CConstantsIf::GetValue() const
{
    return Choose(Condition().GetValue()).GetValue();
}

Orvik::Math::IConstant* CConstantsIf::Clone() const
{
    return new CConstantsIf(*this);
}

const char* CConstantsIf::GetTypeId() const
{
    return Orvik::Runtime::TTypeIdentity<CConstantsIf>::Id;
}
