/*
 * Carries a Serialize call to the source thread through two members, which are mutable because the
 * whole path is const.
 */
#include "datamodel/proxies/CValueSerializeProxy.h"

#include "foundation/core/TConstCommand.h"

namespace Orvik::DataModel::Objects
{
bool CValueSerializeProxy::Serialize(Serialization::IWriteDataHolder& holder) const
{
    m_pending = &holder;
    m_result = false;
    Core::TConstCommand<CValueSerializeProxy> command(this, &CValueSerializeProxy::SerializeSource);
    m_sourceInvoker->InvokeSync(&command, false);
    // The holder belongs to the caller, so its address is dropped once the blocking call is over.
    m_pending = nullptr;
    return m_result;
}

void CValueSerializeProxy::SerializeSource() const
{
    if (m_pending != nullptr)
    {
        m_result = m_source->Serialize(*m_pending);
    }
}
} // namespace Orvik::DataModel::Objects
