/*
 * Keeps cached copies of a source action's state and moves work between two threads through
 * invokers. Source events arrive on the listeners, which set stale marks or choose a counting
 * command and post to the target thread. There Update pulls stale parts with a blocking call to
 * the source thread and then notifies. Execute goes the other way, and its own run is counted
 * directly, not through the source's events.
 */
#include "datamodel/proxies/CConstActionMTProxy.h"

#include "datamodel/objects/IConstActionInfo.h"

namespace Orvik::DataModel::Objects
{
CConstActionMTProxy::CConstActionMTProxy(IConstAction* source, System::IThreadInvoker* target,
                                         System::IThreadInvoker* sourceInvoker)
    : m_incrementExecuting(this, &CConstActionMTProxy::IncrementExecuting),
      m_decrementExecuting(this, &CConstActionMTProxy::DecrementExecuting),
      m_update(this, &CConstActionMTProxy::Update), m_pullInfo(this, &CConstActionMTProxy::PullInfo),
      m_pullEnabled(this, &CConstActionMTProxy::PullEnabled),
      m_executeSource(this, &CConstActionMTProxy::ExecuteSource), m_target(target),
      m_sourceInvoker(sourceInvoker), m_source(source)
{
    // The heap command is passed with true and the member commands elsewhere with false, since
    // those belong to the proxy and are used again.
    m_sourceInvoker->InvokeSync(new Command(this, &CConstActionMTProxy::ConnectToSource), true);
    if (m_executingCount.load() != 0)
    {
        m_executingChanged.Notify();
    }
}

CConstActionMTProxy::~CConstActionMTProxy()
{
    // The listeners are removed first, so that the source's events can post nothing new; Revoke
    // then deals with what is already queued, while the members it would touch still exist.
    m_sourceInvoker->InvokeSync(new Command(this, &CConstActionMTProxy::DisconnectFromSource), true);
    m_postedWork.Revoke();
}

void CConstActionMTProxy::Execute()
{
    if (!m_enabled.load())
    {
        return;
    }
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    // fetch_add returns the old count, so 0 marks the change from idle to executing. If the source
    // is already running, the count goes from 1 to 2 and back to 1, and neither step fires the
    // event.
    if (m_executingCount.fetch_add(1) == 0)
    {
        m_executingChanged.Notify();
        if (alive.Destroyed())
        {
            return;
        }
    }
    m_sourceInvoker->InvokeSync(&m_executeSource, false);
    if (alive.Destroyed())
    {
        return;
    }
    if (m_executingCount.fetch_sub(1) == 1)
    {
        m_executingChanged.Notify();
    }
}

void CConstActionMTProxy::UpdateProxyValue()
{
    Update();
}

void CConstActionMTProxy::SetUpdateEnabled(bool enabled)
{
    // Update holds this lock throughout, so another thread cannot switch the flag in the middle of
    // it. Stale marks set while updates are off are kept, and a later Update serves them; enabling
    // alone does not run one.
    m_lock.Lock();
    m_updateEnabled.store(enabled);
    m_lock.Unlock();
}

void CConstActionMTProxy::ConnectToSource()
{
    m_executingListener = new Command(this, &CConstActionMTProxy::OnSourceExecutingChanged);
    m_source->GetExecutingChangedEvent().AddListener(m_executingListener);
    m_enableListener = new Command(this, &CConstActionMTProxy::OnSourceEnableChanged);
    m_source->GetEnableChangedEvent().AddListener(m_enableListener);
    m_infoListener = new Command(this, &CConstActionMTProxy::OnSourceInfoChanged);
    m_source->GetInfo().GetEventProvider().AddListener(m_infoListener);
    // The listeners are in place before the first pulls, so a change that comes in between marks
    // the cache stale and is not lost.
    PullInfo();
    PullEnabled();
    if (m_source->IsExecuting())
    {
        // A run already under way counts as 1. With a target invoker, the decrement posted when it
        // ends takes the count back to 0.
        m_executingCount.fetch_add(1);
    }
}

void CConstActionMTProxy::DisconnectFromSource()
{
    m_source->GetExecutingChangedEvent().RemoveListener(m_executingListener, true);
    m_source->GetEnableChangedEvent().RemoveListener(m_enableListener, true);
    m_source->GetInfo().GetEventProvider().RemoveListener(m_infoListener, true);
}

void CConstActionMTProxy::OnSourceExecutingChanged()
{
    // Execute has already counted a run started through the proxy, so posting the source's events
    // for it would count it twice.
    if (m_target == nullptr || m_executingThroughProxy.load())
    {
        return;
    }
    Post(m_source->IsExecuting() ? m_incrementExecuting : m_decrementExecuting);
}

void CConstActionMTProxy::OnSourceEnableChanged()
{
    // The mark is set before the post, so the wake-up finds it. If several changes come before the
    // first wake-up runs, that one pulls the latest state and the later ones find the mark clear.
    m_enabledStale.store(true);
    Post(m_update);
}

void CConstActionMTProxy::OnSourceInfoChanged()
{
    m_infoStale.store(true);
    Post(m_update);
}

void CConstActionMTProxy::Post(Core::ICommand& command)
{
    if (m_target != nullptr)
    {
        m_target->InvokeAsync(m_postedWork.Wrap(&command, false), true);
    }
}

void CConstActionMTProxy::IncrementExecuting()
{
    if (m_executingCount.fetch_add(1) == 0)
    {
        m_executingChanged.Notify();
    }
}

void CConstActionMTProxy::DecrementExecuting()
{
    if (m_executingCount.fetch_sub(1) == 1)
    {
        m_executingChanged.Notify();
    }
}

// A listener that destroys the proxy ends the update; the lock lets go of
// itself as it goes.
void CConstActionMTProxy::Update()
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_lock.Lock();
    if (m_updateEnabled.load())
    {
        if (m_enabledStale.load())
        {
            const bool wasEnabled = m_enabled.load();
            m_sourceInvoker->InvokeSync(&m_pullEnabled, false);
            // Comparing the values before and after the pull drops changes that cancel out:
            // disabled and enabled again between two updates gives no event. The description below
            // is not compared, so each stale mark served there notifies.
            if (m_enabled.load() != wasEnabled)
            {
                m_enableChanged.Notify();
                if (alive.Destroyed())
                {
                    return;
                }
            }
        }
        if (m_infoStale.load())
        {
            RefreshInfo();
            m_info.NotifyChanged();
            if (alive.Destroyed())
            {
                return;
            }
        }
    }
    m_lock.Unlock();
}

void CConstActionMTProxy::RefreshInfo()
{
    if (!m_infoStale.load())
    {
        return;
    }
    // Update already holds the lock when it calls this method, so the lock has to allow the same
    // thread to enter again.
    m_lock.Lock();
    if (m_updateEnabled.load())
    {
        m_sourceInvoker->InvokeSync(&m_pullInfo, false);
    }
    m_lock.Unlock();
}

void CConstActionMTProxy::PullEnabled()
{
    // Cleared before the read: a change that comes during the read sets the mark again and leads
    // to another pull, whereas clearing afterwards would erase it.
    m_enabledStale.store(false);
    m_enabled.store(m_source->IsEnabled());
}

// The copy fires nothing; Update notifies once afterwards.
void CConstActionMTProxy::PullInfo()
{
    m_infoStale.store(false);
    // The cast to a reference throws std::bad_cast if the description's provider is of another
    // type.
    auto& provider = dynamic_cast<Core::CEventProvider&>(m_info.GetEventProvider());
    provider.SetEnabled(false);
    const IConstActionInfo& source = m_source->GetInfo();
    m_info.CopyNameAndDescription(source);
    m_info.AttachMetaData(source.GetMetaData(), false);
    provider.SetEnabled(true);
}

void CConstActionMTProxy::ExecuteSource()
{
    // Set on the source thread around the call, so OnSourceExecutingChanged can tell this run from
    // one started elsewhere. If the run destroys the proxy, the flag is gone too and must not be
    // written.
    m_executingThroughProxy.store(true);
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_source->Execute();
    if (!alive.Destroyed())
    {
        m_executingThroughProxy.store(false);
    }
}
} // namespace Orvik::DataModel::Objects
