/*
 * Evaluates two held curves at the same x and joins the results through a held two-variable
 * function. The base class keeps the operands; this class adds the evaluation and the default
 * operand.
 */
#include "math/CFunctionsCombination.h"

#include "math/SharedFunctions.h"

namespace Orvik::Math
{
// The flag is false for all three because they are shared objects, which this one must not delete.
CFunctionsCombination::CFunctionsCombination()
    : TNFunctionsCombination(&GetIdentityFunction(), &GetIdentityFunction(), &GetAverageFunction(), false)
{
}

CFunctionsCombination::CFunctionsCombination(const IFunction* func1, const IFunction* func2,
                                             const IBinaryFunction* combineFunction, bool owned)
    : TNFunctionsCombination(func1, func2, combineFunction, owned)
{
}

IFunction* CFunctionsCombination::CreateDefault() const
{
    // A clone, so that the caller gets an object apart from the shared one.
    return GetIdentityFunction().Clone();
}

double CFunctionsCombination::Evaluate(double x) const
{
    const double first = GetFirst().Evaluate(x);
    const double second = GetSecond().Evaluate(x);
    return GetCombineFunction().Evaluate(first, second);
}

IFunction* CFunctionsCombination::Clone() const
{
    return new CFunctionsCombination(*this);
}

const char* CFunctionsCombination::GetTypeId() const
{
    return Runtime::TTypeIdentity<CFunctionsCombination>::Id;
}
} // namespace Orvik::Math
