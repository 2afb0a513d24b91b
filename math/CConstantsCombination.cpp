/*
 * Combines the values of two held constants through a held two-variable function, afresh at each
 * request. The base class keeps the operands; this class adds the evaluation and the default
 * operand.
 */
#include "math/CConstantsCombination.h"

#include "math/CConstant.h"
#include "math/SharedFunctions.h"

namespace Orvik::Math
{
// One flag covers all three operands, so the shared average is cloned: owned as it is, it would be
// deleted with this object.
CConstantsCombination::CConstantsCombination()
    : TNFunctionsCombination(new CConstant(0.0), new CConstant(0.0), GetAverageFunction().Clone(), true)
{
}

CConstantsCombination::CConstantsCombination(const IConstant* func1, const IConstant* func2,
                                             const IBinaryFunction* combineFunction, bool owned)
    : TNFunctionsCombination(func1, func2, combineFunction, owned)
{
}

IConstant* CConstantsCombination::CreateDefault() const
{
    return new CConstant(0.0);
}

double CConstantsCombination::GetValue() const
{
    const double first = GetFirst().GetValue();
    const double second = GetSecond().GetValue();
    return GetCombineFunction().Evaluate(first, second);
}

IConstant* CConstantsCombination::Clone() const
{
    return new CConstantsCombination(*this);
}

const char* CConstantsCombination::GetTypeId() const
{
    return Runtime::TTypeIdentity<CConstantsCombination>::Id;
}
} // namespace Orvik::Math
