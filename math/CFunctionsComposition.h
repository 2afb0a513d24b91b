#pragma once

#include "math/IFunction.h"
#include "math/TNFunctionsAggregate.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// A curve that passes x through its listed functions in list order: the value
// of each non-null entry at the running value replaces it, so [g, f] gives
// f(g(x)) and an empty list gives x.
class CFunctionsComposition : public TNFunctionsAggregate<IFunction>
{
public:
    // count null entries; owned: the composition deletes its entries.
    explicit CFunctionsComposition(int count = 0, bool owned = false);
    CFunctionsComposition(const CFunctionsComposition& other) = default;

    double Evaluate(double x) const override;
    IFunction* Clone() const override;
    const char* GetTypeId() const override;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CFunctionsComposition>
{
    static constexpr const char* Id = "{C6B18AB7-10C4-46c3-975E-91255060ECA9}";
};
} // namespace Orvik::Runtime
