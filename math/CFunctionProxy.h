#pragma once

#include "math/IFunction.h"

#include "foundation/core/TOwnershipWithClone.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// A curve that forwards every evaluation to the function it holds, so that
// the function behind a built expression can be replaced later: the function
// parameters of formulas. Without a function it holds the shared identity,
// which it never deletes. A copy holds its own clone.
class CFunctionProxy : public virtual IFunction
{
public:
    // Holds the shared identity.
    CFunctionProxy();
    // A null function holds the shared identity.
    CFunctionProxy(const IFunction* function, bool owned);
    CFunctionProxy(const CFunctionProxy& other);

    double Evaluate(double x) const override;
    IFunction* Clone() const override;
    const char* GetTypeId() const override;
    // Writes "value" as a typed value.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A "value" that a complete stream lacks, or that is stored as null, gives
    // the shared identity; a partial stream keeps it when absent. True when it
    // was read, else the partial flag.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Replaces the held function, deleting the previous one when it was owned
    // and differs; null holds the shared identity.
    void SetFunction(const IFunction* function, bool owned);
    const IFunction& GetFunction() const;

private:
    Core::TOwnershipWithClone<const IFunction> m_value;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CFunctionProxy>
{
    static constexpr const char* Id = "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}";
};
} // namespace Orvik::Runtime
