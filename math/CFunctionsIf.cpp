/*
 * Picks one of two curves at each x by the value of a third curve there. The base class keeps the
 * operands and makes the choice; this class adds the evaluation and the default operand.
 */
#include "math/CFunctionsIf.h"

#include "math/SharedFunctions.h"

namespace
{
// The shared identity is only evaluated and cloned through this pointer.
Orvik::Math::IFunction* SharedIdentity()
{
    // The cast is needed because the base takes non-const operands, while the shared identity is
    // handed out as const.
    return const_cast<Orvik::Math::IFunction*>(&Orvik::Math::GetIdentityFunction());
}
} // namespace

CFunctionsIf::CFunctionsIf() : TIfFunction(SharedIdentity(), SharedIdentity(), SharedIdentity(), 0) {}

CFunctionsIf::CFunctionsIf(Orvik::Math::IFunction* condition, Orvik::Math::IFunction* thenOperand,
                           Orvik::Math::IFunction* elseOperand, int owned)
    : TIfFunction(condition, thenOperand, elseOperand, owned)
{
}

Orvik::Math::IFunction* CFunctionsIf::CreateDefaultOperand() const
{
    return Orvik::Math::GetIdentityFunction().Clone();
}

double CFunctionsIf::Evaluate(double x) const
{
    return Choose(Condition().Evaluate(x)).Evaluate(x);
}

Orvik::Math::IFunction* CFunctionsIf::Clone() const
{
    return new CFunctionsIf(*this);
}

const char* CFunctionsIf::GetTypeId() const
{
    return Orvik::Runtime::TTypeIdentity<CFunctionsIf>::Id;
}
