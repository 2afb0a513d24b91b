/*
 * Carries a DeSerialize call to the source thread and its result back through two members, as the
 * command's method takes no arguments.
 */
#include "datamodel/proxies/CValueDeSerializeProxy.h"

#include "foundation/core/TCommand.h"

namespace Orvik::DataModel::Objects
{
bool CValueDeSerializeProxy::DeSerialize(const Serialization::IReadDataHolder& holder)
{
    m_pending = &holder;
    // Stays false unless DeSerializeSource stores the source's answer.
    m_result = false;
    Core::TCommand<CValueDeSerializeProxy> command(this, &CValueDeSerializeProxy::DeSerializeSource);
    m_sourceInvoker->InvokeSync(&command, false);
    m_pending = nullptr;
    return m_result;
}

void CValueDeSerializeProxy::DeSerializeSource()
{
    if (m_pending != nullptr)
    {
        m_result = m_source->DeSerialize(*m_pending);
    }
}
} // namespace Orvik::DataModel::Objects
