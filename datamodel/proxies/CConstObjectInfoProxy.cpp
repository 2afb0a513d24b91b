/*
 * Keeps a local copy of a source description and an atomic flag that tells when the copy is out of
 * date. A source change sets the flag and announces it; the copy itself is renewed only when
 * GetName or GetDescription finds the flag set and waits for PullInfo on the source thread.
 */
#include "datamodel/proxies/CConstObjectInfoProxy.h"

namespace Orvik::DataModel::Objects
{
CConstObjectInfoProxy::CConstObjectInfoProxy(const IConstObjectInfo* source, System::IThreadInvoker* target,
                                             System::IThreadInvoker* sourceInvoker)
    : m_source(source), m_sourceInvoker(sourceInvoker), m_target(target),
      m_notifyInfoChanged(this, &CConstObjectInfoProxy::NotifyInfoChanged),
      m_pullInfo(this, &CConstObjectInfoProxy::PullInfo)
{
    m_sourceInvoker->InvokeSync(new Command(this, &CConstObjectInfoProxy::ConnectToSource), true);
}

CConstObjectInfoProxy::~CConstObjectInfoProxy()
{
    // Disconnecting comes first, so that the source can post nothing new once Revoke has dealt
    // with the posts still queued.
    m_sourceInvoker->InvokeSync(new Command(this, &CConstObjectInfoProxy::DisconnectFromSource), true);
    m_postedWork.Revoke();
}

const char* CConstObjectInfoProxy::GetName() const
{
    RefreshInfo();
    return m_info.GetName();
}

const char* CConstObjectInfoProxy::GetDescription() const
{
    RefreshInfo();
    return m_info.GetDescription();
}

// Does not refresh: it returns the pointer attached by the last pull.
const Runtime::IClonableNamedObjectsFactory* CConstObjectInfoProxy::GetMetaData() const
{
    return m_info.GetMetaData();
}

void CConstObjectInfoProxy::ConnectToSource()
{
    m_listener = new Command(this, &CConstObjectInfoProxy::OnSourceInfoChanged);
    m_source->GetEventProvider().AddListener(m_listener);
    PullInfo();
}

void CConstObjectInfoProxy::DisconnectFromSource()
{
    m_source->GetEventProvider().RemoveListener(m_listener, true);
}

void CConstObjectInfoProxy::OnSourceInfoChanged()
{
    m_stale.store(true);
    if (m_target == nullptr)
    {
        m_changed.Notify();
        return;
    }
    m_target->InvokeAsync(m_postedWork.Wrap(&m_notifyInfoChanged, false), true);
}

// The flag stays set: the next read pulls.
void CConstObjectInfoProxy::NotifyInfoChanged()
{
    // A read between the post and this call has already pulled and cleared the flag, so the change
    // is no longer announced.
    if (m_stale.load())
    {
        m_changed.Notify();
    }
}

void CConstObjectInfoProxy::PullInfo()
{
    // Cleared before the copy, so a change reported during it leaves the flag set for another
    // pull.
    m_stale.store(false);
    m_info.CopyNameAndDescription(*m_source);
    m_info.AttachMetaData(m_source->GetMetaData(), false);
}

void CConstObjectInfoProxy::RefreshInfo() const
{
    if (m_stale.load())
    {
        m_sourceInvoker->InvokeSync(&m_pullInfo, false);
    }
}
} // namespace Orvik::DataModel::Objects
