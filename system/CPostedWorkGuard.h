#pragma once

#include "foundation/core/ICommand.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Orvik::System
{
// Keeps work that an object posts to another thread (through a thread invoker
// or a timer) from running once the object is gone.
//
// The object owns a guard and posts each command wrapped by it:
//
//     invoker->InvokeAsync(m_postedWork.Wrap(new TCommand<C>(this, &C::OnPosted), true), true);
//
// The wrapper runs its command only while the guard has not been revoked since
// the wrap. The guard's destructor revokes, so an object that embeds a guard
// (declared after whatever its posted commands touch, so that it goes first)
// can be destroyed with posts still queued: they arrive later, do nothing and
// free what they hold. Revoke also serves an owner that stays alive but wants
// its pending posts dropped; what it wraps afterwards runs again.
//
// Revoke waits for a wrapped command that is running on another thread to
// return, so after it nothing posted earlier runs or is running; called from
// inside such a command it returns at once and the command finishes. The
// commands of one guard therefore run one at a time, and a wrapped command
// must not wait for the thread that revokes its guard.
class CPostedWorkGuard
{
public:
    CPostedWorkGuard();
    CPostedWorkGuard(const CPostedWorkGuard&) = delete;
    CPostedWorkGuard& operator=(const CPostedWorkGuard&) = delete;
    ~CPostedWorkGuard();

    // A new command to hand over with deleteAfter true. It executes the given
    // command unless the guard is revoked first; with owned true it deletes
    // that command when it is deleted itself, run or not. Any thread may wrap.
    Core::ICommand* Wrap(Core::ICommand* command, bool owned);

    // Drops everything wrapped so far.
    void Revoke();

private:
    struct CState
    {
        std::recursive_mutex runLock;
        std::atomic<std::uint64_t> generation{0};
    };
    class CGuardedCommand;

    std::shared_ptr<CState> m_state;
};
} // namespace Orvik::System
