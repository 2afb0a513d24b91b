/*
 * Computes a number by passing the value of a held constant through a held one-variable function,
 * afresh at each request. Both members sit in holders that know whether they own their object. The
 * constructors and the loading code put a default in place of a missing member, because GetValue
 * dereferences both without a test.
 */
#include "math/CConstantComposition.h"

#include "math/CConstant.h"
#include "math/SharedFunctions.h"
#include "math/TOwnershipWithCloneTypeDeSerializer.h"

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Math
{
namespace
{
// Set as not owned, since the holder must not delete an object that others use.
void ResetConstantFunction(Core::TOwnershipWithClone<const IFunction>& holder)
{
    holder.Set(&GetIdentityFunction(), false);
}

// Set as owned, since nothing else keeps a pointer to the new constant.
void ResetConstant(Core::TOwnershipWithClone<const IConstant>& holder)
{
    holder.Set(new CConstant(0.0), true);
}
} // namespace

CConstantComposition::CConstantComposition()
    : m_function(GetIdentityFunction().Clone(), true), m_constFunction(new CConstant(0.0), true)
{
}

CConstantComposition::CConstantComposition(const IFunction* function, const IConstant* constFunction,
                                           bool owned)
    : m_function(function, owned), m_constFunction(constFunction, owned)
{
    // The two tests are independent: a null function with a constant of 5 gives the identity over
    // 5, so GetValue returns 5, and the constant keeps the ownership the caller passed.
    if (function == nullptr)
    {
        ResetConstantFunction(m_function);
    }
    if (constFunction == nullptr)
    {
        ResetConstant(m_constFunction);
    }
}

CConstantComposition::CConstantComposition(const CConstantComposition& other)
    : m_function(other.m_function), m_constFunction(other.m_constFunction)
{
}

double CConstantComposition::GetValue() const
{
    return m_function->Evaluate(m_constFunction->GetValue());
}

IConstant* CConstantComposition::Clone() const
{
    return new CConstantComposition(*this);
}

const char* CConstantComposition::GetTypeId() const
{
    return Runtime::TTypeIdentity<CConstantComposition>::Id;
}

bool CConstantComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteObject("function", Serialization::CTypeSerializer(m_function.Get()));
    // The write stands before the && so that the constant is written even when the function
    // failed.
    result =
        stream.WriteObject("constFunction", Serialization::CTypeSerializer(m_constFunction.Get())) && result;
    return result;
}

bool CConstantComposition::DeSerialize(const Serialization::IReadDataStream& stream)
{
    using Serialization::TOwnershipWithCloneTypeDeSerializer;
    bool result = TOwnershipWithCloneTypeDeSerializer<IFunction>::Read(stream, "function", m_function,
                                                                       &ResetConstantFunction);
    // As in Serialize, the read comes first so that a failed function does not skip the constant.
    result = TOwnershipWithCloneTypeDeSerializer<IConstant>::Read(stream, "constFunction", m_constFunction,
                                                                  &ResetConstant) &&
             result;
    return result;
}

const IFunction& CConstantComposition::GetFunction() const
{
    return *m_function.Get();
}

const IConstant& CConstantComposition::GetConstant() const
{
    return *m_constFunction.Get();
}
} // namespace Orvik::Math
