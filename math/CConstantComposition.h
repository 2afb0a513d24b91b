#pragma once

#include "math/IConstant.h"
#include "math/IFunction.h"

#include "foundation/core/TOwnershipWithClone.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// A constant whose value is function(constant's value): the one-variable
// function calls of constant formulas. Each member is owned or shared on its
// own; a copy clones both.
class CConstantComposition : public virtual IConstant
{
public:
    // The registry's object: a copy of the identity over a constant 0, owned.
    CConstantComposition();
    // A null function is the shared identity, a null constant a new constant 0.
    CConstantComposition(const IFunction* function, const IConstant* constFunction, bool owned);
    CConstantComposition(const CConstantComposition& other);

    double GetValue() const override;
    IConstant* Clone() const override;
    const char* GetTypeId() const override;
    // Writes "function" and "constFunction" as typed values.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A member that a complete stream lacks, or that is stored as null,
    // becomes the shared identity or a new constant 0; a partial stream keeps
    // what it lacks. True only when both members were read.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const IFunction& GetFunction() const;
    const IConstant& GetConstant() const;

private:
    Core::TOwnershipWithClone<const IFunction> m_function;
    Core::TOwnershipWithClone<const IConstant> m_constFunction;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CConstantComposition>
{
    static constexpr const char* Id = "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}";
};
} // namespace Orvik::Runtime
