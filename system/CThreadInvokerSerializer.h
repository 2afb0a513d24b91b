#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/TOwnership.h"
#include "system/CCriticalSection.h"
#include "system/CPostedWorkGuard.h"
#include "system/IRefreshTime.h"
#include "system/IThreadInvoker.h"
#include "system/ITimerProvider.h"

#include <deque>

namespace Orvik::System
{
// Queues asynchronous commands in order and runs them on the target's thread
// in batches: one flush pass per batch, posted to the target when the first
// command enters an empty queue, or on a timer (periodic flushing, with a
// timer provider and a refresh time above 0). Synchronous calls go straight
// to the target and may overtake queued commands.
//
// The owner calls Start when the target can run commands and Stop before
// tearing down. Flush passes posted to the target go through a posted-work
// guard, so a pass still queued when the serializer is destroyed does nothing.
class CThreadInvokerSerializer : public virtual IThreadInvoker,
                                 public virtual Core::ICommand,
                                 public virtual Core::IRefreshTime
{
public:
    // The timer provider may be null; a refresh time of 0 means no periodic
    // flushing.
    CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timerProvider, int refreshTimeMs);
    CThreadInvokerSerializer(const CThreadInvokerSerializer&) = delete;
    CThreadInvokerSerializer& operator=(const CThreadInvokerSerializer&) = delete;
    ~CThreadInvokerSerializer() override;

    // Forwarded to the target; its result.
    bool InvokeSync(Core::ICommand* command, bool deleteAfter) override;
    // Queues the command while accepting (true); otherwise false, and the
    // command stays the caller's.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    // The target's answer; false without a target.
    bool IsCurrentThread() override;

    // The flush pass: runs the queued commands, also those queued meanwhile,
    // while flushing.
    void Execute() override;

    void Start();
    // Waits for a running flush pass to end; stops the flush timer whenever
    // one is registered.
    void Stop();
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() override;

    // Runs the queued commands now on the calling thread, refusing new ones
    // meanwhile, then discards what is left.
    void Flush();
    // Discards the queued commands unrun (owned ones are deleted).
    void Clear();

private:
    // Called with the queue lock or the state lock held.
    bool HasPeriodicFlushing() const;
    void PostFlush();

    std::deque<Core::TOwnership<Core::ICommand>*> m_queue;
    ITimerProvider* m_timerProvider;
    IThreadInvoker* m_target;
    CCriticalSection m_queueLock;
    CCriticalSection m_stateLock;
    Core::CDestroyGuard m_destroyGuard;
    // Written under both locks, read under either.
    int m_refreshTime;
    bool m_flushing = false;
    bool m_accepting = true;
    // Guarded by the state lock: whether Start registered the flush timer.
    bool m_timerStarted = false;
    CPostedWorkGuard m_postedFlushes;
};
} // namespace Orvik::System
