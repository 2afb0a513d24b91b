#pragma once

#include "foundation/core/IEnable.h"
#include "system/CMTEventProvider.h"
#include "system/CMessageLoop.h"
#include "system/CTimerWithThreadSynchronization.h"
#include "system/IThreadInvoker.h"
#include "system/ITimerProvider.h"

namespace Orvik::System
{
// A timer provider whose periods are measured on a private message loop and
// whose ticks run on the target invoker's thread, one posted command per tick
// (ticks are dropped while one is pending). Disabling stops the loop's
// thread: timers stay registered but do not tick until it is enabled again.
class CThreadedTimer : public virtual ITimerProvider, public virtual Core::IEnable
{
public:
    // With enabled true the loop starts at once.
    CThreadedTimer(IThreadInvoker* target, bool enabled);
    CThreadedTimer(const CThreadedTimer&) = delete;
    CThreadedTimer& operator=(const CThreadedTimer&) = delete;
    ~CThreadedTimer() override;

    // Called on the target's thread. A null command is refused with false.
    bool StartTimer(int intervalMs, Core::ICommand* command) override;
    void StopTimer(Core::ICommand* command, bool deleteCommand) override;

    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() override;
    // Stops or starts the loop's thread, then fires the enable-changed event.
    void SetEnabled(bool enabled) override;

private:
    CMessageLoop m_loop;
    CTimerWithThreadSynchronization m_synchronizingTimer;
    bool m_enabled;
    CMTEventProvider m_enableChanged;
};
} // namespace Orvik::System
