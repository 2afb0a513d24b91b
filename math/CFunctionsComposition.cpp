/*
 * Chains curves by feeding the result of each to the next; the base class keeps the list.
 */
#include "math/CFunctionsComposition.h"

namespace Orvik::Math
{
CFunctionsComposition::CFunctionsComposition(int count, bool owned)
    : TNFunctionsAggregate<IFunction>(count, owned)
{
}

double CFunctionsComposition::Evaluate(double x) const
{
    for (const IFunction* entry : GetEntries())
    {
        if (entry != nullptr)
        {
            // With entries x + 1 and then 2 * x, an argument of 3 becomes 4 and then 8.
            x = entry->Evaluate(x);
        }
    }
    return x;
}

IFunction* CFunctionsComposition::Clone() const
{
    return new CFunctionsComposition(*this);
}

const char* CFunctionsComposition::GetTypeId() const
{
    return Runtime::TTypeIdentity<CFunctionsComposition>::Id;
}
} // namespace Orvik::Math
