/*
 * Evaluates a function of two variables, passes the result through a function of one, and can
 * copy, save and load the pair. Each operand sits in a holder with its own ownership flag. Where
 * an operand is missing, the constructors and the reset helpers put in a shared function that is
 * not owned. Evaluation and the getters rely on this, as they dereference the holders without a
 * null check.
 */
#include "math/CBinaryFunctionComposition.h"

#include "math/SharedFunctions.h"
#include "math/TOwnershipWithCloneTypeDeSerializer.h"

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Math
{
namespace
{
// Serves both the constructor and, as a callback, DeSerialize, so a missing function is replaced
// the same way in each.
void ResetFunction(Core::TOwnershipWithClone<const IFunction>& holder)
{
    holder.Set(&GetIdentityFunction(), false);
}

void ResetBinaryFunction(Core::TOwnershipWithClone<const IBinaryFunction>& holder)
{
    holder.Set(&GetAverageFunction(), false);
}
} // namespace

CBinaryFunctionComposition::CBinaryFunctionComposition()
    : m_function(&GetIdentityFunction(), false), m_binaryFunction(&GetAverageFunction(), false)
{
}

CBinaryFunctionComposition::CBinaryFunctionComposition(const IFunction* function,
                                                       const IBinaryFunction* binaryFunction, bool owned)
    : m_function(function, owned), m_binaryFunction(binaryFunction, owned)
{
    // The holder has already taken the null with the caller's flag; the reset also turns the flag
    // to false, so that the shared function is not treated as owned.
    if (function == nullptr)
    {
        ResetFunction(m_function);
    }
    if (binaryFunction == nullptr)
    {
        ResetBinaryFunction(m_binaryFunction);
    }
}

CBinaryFunctionComposition::CBinaryFunctionComposition(const CBinaryFunctionComposition& other)
    : m_function(other.m_function), m_binaryFunction(other.m_binaryFunction)
{
}

double CBinaryFunctionComposition::Evaluate(double x, double y) const
{
    // With a sum inside and a square outside, (2, 3) gives 5 and then 25.
    return m_function->Evaluate(m_binaryFunction->Evaluate(x, y));
}

IBinaryFunction* CBinaryFunctionComposition::Clone() const
{
    return new CBinaryFunctionComposition(*this);
}

const char* CBinaryFunctionComposition::GetTypeId() const
{
    return Runtime::TTypeIdentity<CBinaryFunctionComposition>::Id;
}

bool CBinaryFunctionComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteObject("function", Serialization::CTypeSerializer(m_function.Get()));
    // The write stands before "&& result" so that the second member is written even when the first
    // failed.
    result = stream.WriteObject("binaryFunction", Serialization::CTypeSerializer(m_binaryFunction.Get())) &&
             result;
    return result;
}

bool CBinaryFunctionComposition::DeSerialize(const Serialization::IReadDataStream& stream)
{
    using Serialization::TOwnershipWithCloneTypeDeSerializer;
    bool result =
        TOwnershipWithCloneTypeDeSerializer<IFunction>::Read(stream, "function", m_function, &ResetFunction);
    // Read before the first result is looked at, so a failure on "function" does not keep
    // "binaryFunction" from being loaded.
    result = TOwnershipWithCloneTypeDeSerializer<IBinaryFunction>::Read(
                 stream, "binaryFunction", m_binaryFunction, &ResetBinaryFunction) &&
             result;
    return result || stream.GetFlag();
}

const IFunction& CBinaryFunctionComposition::GetFunction() const
{
    // Do not keep the reference across DeSerialize, which can replace the function.
    return *m_function.Get();
}

const IBinaryFunction& CBinaryFunctionComposition::GetBinaryFunction() const
{
    return *m_binaryFunction.Get();
}
} // namespace Orvik::Math
