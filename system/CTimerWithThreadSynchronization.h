#pragma once

#include "foundation/core/ICommand.h"
#include "system/CCriticalSection.h"
#include "system/CPostedWorkGuard.h"
#include "system/IThreadInvoker.h"
#include "system/ITimerProvider.h"

#include <unordered_map>

namespace Orvik::System
{
// Runs its clients' ticks on another thread: the underlying provider measures
// the period on its own thread, and each tick posts one command to the target
// invoker, which runs the client there. While a posted tick has not run yet,
// up to 16 following ticks are dropped; the 17th posts again.
//
// StartTimer, StopTimer and the client runs happen on the target's thread.
// Posted ticks go through a posted-work guard, so those still queued when the
// timer is destroyed do nothing; the destructor also stops the timers still
// running on the underlying provider.
class CTimerWithThreadSynchronization : public virtual ITimerProvider
{
public:
    CTimerWithThreadSynchronization(ITimerProvider* provider, IThreadInvoker* target);
    CTimerWithThreadSynchronization(const CTimerWithThreadSynchronization&) = delete;
    CTimerWithThreadSynchronization& operator=(const CTimerWithThreadSynchronization&) = delete;
    ~CTimerWithThreadSynchronization() override;

    // False for a null client; otherwise the underlying provider's result.
    bool StartTimer(int intervalMs, Core::ICommand* client) override;
    void StopTimer(Core::ICommand* client, bool deleteCommand) override;

private:
    // One per client: registered on the underlying provider, posts its ticks.
    class CThreadSyncCommandAdapter : public Core::ICommand
    {
    public:
        CThreadSyncCommandAdapter(Core::ICommand* client, CTimerWithThreadSynchronization& owner);
        void Execute() override;
        // On the target thread: the posted tick arrived.
        void SetReady();

    private:
        Core::ICommand* m_client;
        CTimerWithThreadSynchronization& m_owner;
        bool m_ready = true;
        CCriticalSection m_lock;
        int m_skipped = 0;
    };

    void OnSyncTick(Core::ICommand* client);

    ITimerProvider* m_provider;
    IThreadInvoker* m_target;
    std::unordered_map<Core::ICommand*, CThreadSyncCommandAdapter*> m_clients;
    CPostedWorkGuard m_postedTicks;
};
} // namespace Orvik::System
