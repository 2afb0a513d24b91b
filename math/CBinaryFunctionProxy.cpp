/*
 * Passes each evaluation on to a function that can be exchanged while the proxy stays in place.
 * One holder keeps that function and whether it is owned; SetFunction and DeSerialize replace it,
 * and a null becomes the shared average. The holder is therefore filled from construction on, and
 * evaluation needs no null check.
 */
#include "math/CBinaryFunctionProxy.h"

#include "math/SharedFunctions.h"
#include "math/TOwnershipWithCloneTypeDeSerializer.h"

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Math
{
namespace
{
void ResetValue(Core::TOwnershipWithClone<const IBinaryFunction>& holder)
{
    holder.Set(&GetAverageFunction(), false);
}
} // namespace

CBinaryFunctionProxy::CBinaryFunctionProxy() : m_value(&GetAverageFunction(), false) {}

// The default constructor runs first, so the holder already has a function when SetFunction
// replaces it.
CBinaryFunctionProxy::CBinaryFunctionProxy(const IBinaryFunction* function, bool owned)
    : CBinaryFunctionProxy()
{
    SetFunction(function, owned);
}

CBinaryFunctionProxy::CBinaryFunctionProxy(const CBinaryFunctionProxy& other) : m_value(other.m_value) {}

double CBinaryFunctionProxy::Evaluate(double x, double y) const
{
    return m_value->Evaluate(x, y);
}

IBinaryFunction* CBinaryFunctionProxy::Clone() const
{
    return new CBinaryFunctionProxy(*this);
}

const char* CBinaryFunctionProxy::GetTypeId() const
{
    return Runtime::TTypeIdentity<CBinaryFunctionProxy>::Id;
}

bool CBinaryFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteObject("value", Serialization::CTypeSerializer(m_value.Get()));
}

bool CBinaryFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The flag is asked only when the read fails, so the read, with its effect on the holder,
    // comes first.
    return Serialization::TOwnershipWithCloneTypeDeSerializer<IBinaryFunction>::Read(stream, "value", m_value,
                                                                                     &ResetValue) ||
           stream.GetFlag();
}

void CBinaryFunctionProxy::SetFunction(const IBinaryFunction* function, bool owned)
{
    if (function == nullptr)
    {
        // The caller's ownership flag is ignored here, because the shared average must not be
        // deleted.
        ResetValue(m_value);
        return;
    }
    m_value.Set(function, owned);
}

const IBinaryFunction& CBinaryFunctionProxy::GetFunction() const
{
    // The reference may dangle once SetFunction or DeSerialize has replaced an owned function.
    return *m_value.Get();
}
} // namespace Orvik::Math
