/*
 * Relays provider ticks to clients on another thread. The provider calls an adapter's Execute,
 * which posts OnSyncTick to the target; OnSyncTick looks the client up in m_clients, marks its
 * adapter ready for the next post and runs the client. The ready flag is written from both sides,
 * so the adapter's lock guards it.
 */
#include "system/CTimerWithThreadSynchronization.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/core/TArgCommandWrapper.h"

namespace Orvik::System
{
namespace
{
// Ticks dropped while a posted tick is pending, before posting again.
constexpr int kMaxSkippedTicks = 16;
} // namespace

CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::CThreadSyncCommandAdapter(
    Core::ICommand* client, CTimerWithThreadSynchronization& owner)
    : m_client(client), m_owner(owner)
{
}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::Execute()
{
    {
        Core::CScopedLock lock(m_lock);
        // With the first tick posted and not yet run, ticks 2 to 17 raise m_skipped to 16 and are
        // dropped; tick 18 posts again.
        if (!m_ready && m_skipped < kMaxSkippedTicks)
        {
            ++m_skipped;
            return;
        }
        // Cleared before the post: afterwards it could overwrite the SetReady of a tick that had
        // already run on the target.
        m_ready = false;
    }
    m_skipped = 0;
    using Tick =
        Core::TArgCommandWrapper<Core::TArgCommand<CTimerWithThreadSynchronization, Core::ICommand*>>;
    auto* tick = new Tick(&m_owner, &CTimerWithThreadSynchronization::OnSyncTick, m_client);
    m_owner.m_target->InvokeAsync(m_owner.m_postedTicks.Wrap(tick, true), true);
}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::SetReady()
{
    Core::CScopedLock lock(m_lock);
    m_ready = true;
}

CTimerWithThreadSynchronization::CTimerWithThreadSynchronization(ITimerProvider* provider,
                                                                 IThreadInvoker* target)
    : m_provider(provider), m_target(target)
{
}

CTimerWithThreadSynchronization::~CTimerWithThreadSynchronization()
{
    // Once the timers are stopped no tick posts any more; the guard then drops
    // the posted ticks still queued.
    for (const auto& entry : m_clients)
    {
        m_provider->StopTimer(entry.second, true);
    }
}

bool CTimerWithThreadSynchronization::StartTimer(int intervalMs, Core::ICommand* client)
{
    if (client == nullptr)
    {
        return false;
    }
    auto found = m_clients.find(client);
    if (found == m_clients.end())
    {
        found = m_clients.emplace(client, new CThreadSyncCommandAdapter(client, *this)).first;
    }
    return m_provider->StartTimer(intervalMs, found->second);
}

void CTimerWithThreadSynchronization::StopTimer(Core::ICommand* client, bool deleteCommand)
{
    const auto found = m_clients.find(client);
    if (found != m_clients.end())
    {
        CThreadSyncCommandAdapter* const adapter = found->second;
        // With the entry gone, a tick still queued for this client finds nothing in OnSyncTick and
        // does not touch the client.
        m_clients.erase(found);
        m_provider->StopTimer(adapter, true);
    }
    if (deleteCommand && client != nullptr)
    {
        delete client;
    }
}

void CTimerWithThreadSynchronization::OnSyncTick(Core::ICommand* client)
{
    if (client == nullptr)
    {
        return;
    }
    const auto found = m_clients.find(client);
    if (found == m_clients.end())
    {
        return;
    }
    // Done before the client runs, because the client may stop its timer, which removes the entry
    // and hands the adapter over for deletion.
    found->second->SetReady();
    client->Execute();
}
} // namespace Orvik::System
