/*
 * Chooses between two functions at each point by the value of a third. The base class is given the
 * operands and makes the choice; this class evaluates the condition and then the chosen operand at
 * the same (x, y).
 */
#include "math/CBinaryFunctionsIf.h"

#include "math/SharedFunctions.h"

namespace
{
// The shared average is only evaluated and cloned through this pointer.
Orvik::Math::IBinaryFunction* SharedAverage()
{
    // The base constructor takes pointers that are not const, hence the cast; the object must not
    // be changed through it.
    return const_cast<Orvik::Math::IBinaryFunction*>(&Orvik::Math::GetAverageBinaryFunction());
}
} // namespace

CBinaryFunctionsIf::CBinaryFunctionsIf() : TIfFunction(SharedAverage(), SharedAverage(), SharedAverage(), 0)
{
}

CBinaryFunctionsIf::CBinaryFunctionsIf(Orvik::Math::IBinaryFunction* condition,
                                       Orvik::Math::IBinaryFunction* thenOperand,
                                       Orvik::Math::IBinaryFunction* elseOperand, int owned)
    : TIfFunction(condition, thenOperand, elseOperand, owned)
{
}

Orvik::Math::IBinaryFunction* CBinaryFunctionsIf::CreateDefaultOperand() const
{
    return Orvik::Math::GetAverageBinaryFunction().Clone();
}

double CBinaryFunctionsIf::Evaluate(double x, double y) const
{
    // A condition of -0.5 selects the then operand, and exactly 0 the else operand.
    return Choose(Condition().Evaluate(x, y)).Evaluate(x, y);
}

Orvik::Math::IBinaryFunction* CBinaryFunctionsIf::Clone() const
{
    return new CBinaryFunctionsIf(*this);
}

const char* CBinaryFunctionsIf::GetTypeId() const
{
    return Orvik::Runtime::TTypeIdentity<CBinaryFunctionsIf>::Id;
}
