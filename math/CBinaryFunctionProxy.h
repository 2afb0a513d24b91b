#pragma once

#include "math/IBinaryFunction.h"

#include "foundation/core/TOwnershipWithClone.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// A surface that forwards every evaluation to the function it holds, so that
// the function behind a built expression can be replaced later: the binary
// function parameters of formulas. Without a function it holds the shared average,
// which it never deletes. A copy holds its own clone.
class CBinaryFunctionProxy : public virtual IBinaryFunction
{
public:
    // Holds the shared average.
    CBinaryFunctionProxy();
    // A null function holds the shared average.
    CBinaryFunctionProxy(const IBinaryFunction* function, bool owned);
    CBinaryFunctionProxy(const CBinaryFunctionProxy& other);

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override;
    const char* GetTypeId() const override;
    // Writes "value" as a typed value.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A "value" that a complete stream lacks, or that is stored as null, gives
    // the shared average; a partial stream keeps it when absent. True when it
    // was read, else the partial flag.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Replaces the held function, deleting the previous one when it was owned
    // and differs; null holds the shared average.
    void SetFunction(const IBinaryFunction* function, bool owned);
    const IBinaryFunction& GetFunction() const;

private:
    Core::TOwnershipWithClone<const IBinaryFunction> m_value;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CBinaryFunctionProxy>
{
    static constexpr const char* Id = "{3F409A8F-20F5-4531-80DA-99441215C125}";
};
} // namespace Orvik::Runtime
