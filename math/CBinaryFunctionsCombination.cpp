/*
 * Evaluates two functions at the same point and gives their results, as x and y, to a third. The
 * base class is handed the three operands and gives access to them; this class adds the
 * evaluation, the copy and the default operand for functions of two variables.
 */
#include "math/CBinaryFunctionsCombination.h"

#include "math/SharedFunctions.h"

namespace Orvik::Math
{
CBinaryFunctionsCombination::CBinaryFunctionsCombination()
    : TNFunctionsCombination(&GetAverageFunction(), &GetAverageFunction(), &GetAverageFunction(), false)
{
}

CBinaryFunctionsCombination::CBinaryFunctionsCombination(const IBinaryFunction* func1,
                                                         const IBinaryFunction* func2,
                                                         const IBinaryFunction* combineFunction, bool owned)
    : TNFunctionsCombination(func1, func2, combineFunction, owned)
{
}

IBinaryFunction* CBinaryFunctionsCombination::CreateDefault() const
{
    // A clone, so the shared average itself is not given away.
    return GetAverageFunction().Clone();
}

double CBinaryFunctionsCombination::Evaluate(double x, double y) const
{
    const double first = GetFirst().Evaluate(x, y);
    const double second = GetSecond().Evaluate(x, y);
    // The order of the arguments matters: with a combine function that subtracts, 5 and 3 give 2,
    // not -2.
    return GetCombineFunction().Evaluate(first, second);
}

IBinaryFunction* CBinaryFunctionsCombination::Clone() const
{
    return new CBinaryFunctionsCombination(*this);
}

const char* CBinaryFunctionsCombination::GetTypeId() const
{
    return Runtime::TTypeIdentity<CBinaryFunctionsCombination>::Id;
}
} // namespace Orvik::Math
