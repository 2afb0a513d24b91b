/*
 * Forwards evaluation to a held function that can be exchanged while others keep pointing to this
 * object. The holder is given the shared identity whenever no function is supplied, because
 * Evaluate dereferences it without a test.
 */
#include "math/CFunctionProxy.h"

#include "math/SharedFunctions.h"
#include "math/TOwnershipWithCloneTypeDeSerializer.h"

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Math
{
namespace
{
void ResetValue(Core::TOwnershipWithClone<const IFunction>& holder)
{
    holder.Set(&GetIdentityFunction(), false);
}
} // namespace

CFunctionProxy::CFunctionProxy() : m_value(&GetIdentityFunction(), false) {}

// The default constructor runs first, so the holder already has a valid function when SetFunction
// replaces it.
CFunctionProxy::CFunctionProxy(const IFunction* function, bool owned) : CFunctionProxy()
{
    SetFunction(function, owned);
}

// The copy has its own function, so a later SetFunction on the source does not reach it.
CFunctionProxy::CFunctionProxy(const CFunctionProxy& other) : m_value(other.m_value) {}

double CFunctionProxy::Evaluate(double x) const
{
    return m_value->Evaluate(x);
}

IFunction* CFunctionProxy::Clone() const
{
    return new CFunctionProxy(*this);
}

const char* CFunctionProxy::GetTypeId() const
{
    return Runtime::TTypeIdentity<CFunctionProxy>::Id;
}

bool CFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteObject("value", Serialization::CTypeSerializer(m_value.Get()));
}

bool CFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The read runs first and settles the holder; the flag only turns a failed read into success
    // for a partial stream.
    return Serialization::TOwnershipWithCloneTypeDeSerializer<IFunction>::Read(stream, "value", m_value,
                                                                               &ResetValue) ||
           stream.GetFlag();
}

void CFunctionProxy::SetFunction(const IFunction* function, bool owned)
{
    if (function == nullptr)
    {
        ResetValue(m_value);
        return;
    }
    m_value.Set(function, owned);
}

const IFunction& CFunctionProxy::GetFunction() const
{
    return *m_value.Get();
}
} // namespace Orvik::Math
