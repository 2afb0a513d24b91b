#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/IEnable.h"
#include "system/IRefreshTime.h"

namespace Orvik::System
{
class ITimerProvider;
}

namespace Orvik::AppEngine
{
// The object of a TIMER element: while enabled it asks the model's timer
// provider to run it every refresh time and fires its elapsed event at each
// tick. Changing the period restarts a running timer. Used on the model's
// thread; the provider must outlive it.
class CAppEngineTimer : public virtual Core::IRefreshTime,
                        public virtual Core::IEnable,
                        public virtual Core::ICommand
{
public:
    explicit CAppEngineTimer(System::ITimerProvider* provider) : m_provider(provider) {}
    CAppEngineTimer(const CAppEngineTimer&) = delete;
    CAppEngineTimer& operator=(const CAppEngineTimer&) = delete;
    // Stops a running timer without telling the enable-changed listeners.
    ~CAppEngineTimer() override;

    Core::IEventProvider& GetElapsedEvent() { return m_elapsed; }

    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() override { return m_refreshTime; }
    bool IsEnabled() const override { return m_running; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;
    // One tick.
    void Execute() override { m_elapsed.Notify(); }

private:
    Core::CEventProvider m_enableChanged;
    Core::CEventProvider m_elapsed;
    System::ITimerProvider* m_provider;
    int m_refreshTime = 0;
    bool m_running = false;
};
} // namespace Orvik::AppEngine
