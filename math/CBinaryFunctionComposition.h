#pragma once

#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

#include "foundation/core/TOwnershipWithClone.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// A surface whose value at (x, y) is function(binaryFunction(x, y)): the
// one-variable function calls of formulas of x and y. Each member is owned or
// shared on its own; a copy clones both.
class CBinaryFunctionComposition : public virtual IBinaryFunction
{
public:
    // The registry's object: the shared identity over the shared average; not owned.
    CBinaryFunctionComposition();
    // A null function is the shared identity, a null binary function the
    // shared average.
    CBinaryFunctionComposition(const IFunction* function, const IBinaryFunction* binaryFunction, bool owned);
    CBinaryFunctionComposition(const CBinaryFunctionComposition& other);

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override;
    const char* GetTypeId() const override;
    // Writes "function" and "binaryFunction" as typed values.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A member that a complete stream lacks, or that is stored as null,
    // becomes the shared identity or average; a partial stream keeps what it
    // lacks. True when both members were read, else the partial flag.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const IFunction& GetFunction() const;
    const IBinaryFunction& GetBinaryFunction() const;

private:
    Core::TOwnershipWithClone<const IFunction> m_function;
    Core::TOwnershipWithClone<const IBinaryFunction> m_binaryFunction;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CBinaryFunctionComposition>
{
    static constexpr const char* Id = "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}";
};
} // namespace Orvik::Runtime
