#pragma once

#include "plugin/IConstMIDICCMessage.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "system/IRefreshTime.h"
#include "system/ITimerProvider.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
// A read-only view of a MIDI message for the GUI: the source's received and
// changed events, which fire on the thread that sets the message, only mark
// a flag; the next tick of the timer (50 ms by default) fires the proxy's own
// events, once however many notifications came in between. The fields are
// read from the source at each call; GetRecord gives the three of one
// message. Construction, ticks and destruction run on the timer's thread;
// the source and the timer provider outlive the proxy.
class CConstMIDICCMessageTimerProxy : public virtual IConstMIDICCMessage, public virtual Core::IRefreshTime
{
public:
    static constexpr int kDefaultRefreshTimeMs = 50;

    CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source, System::ITimerProvider& timers);
    CConstMIDICCMessageTimerProxy(const CConstMIDICCMessageTimerProxy&) = delete;
    CConstMIDICCMessageTimerProxy& operator=(const CConstMIDICCMessageTimerProxy&) = delete;
    ~CConstMIDICCMessageTimerProxy() override;

    int GetChannel() const override { return m_source.GetChannel(); }
    int GetNumber() const override { return m_source.GetNumber(); }
    int GetValue() const override { return m_source.GetValue(); }
    CMIDICCRecord GetRecord() const override { return m_source.GetRecord(); }
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetReceivedEvent() override { return m_received; }

    // Restarts the timer with the new period.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() override { return m_refreshTime; }

private:
    using Command = Core::TCommand<CConstMIDICCMessageTimerProxy>;

    void OnTimer();
    void OnSourceReceived() { m_receivedPending.store(true, std::memory_order_release); }
    void OnSourceChanged() { m_changedPending.store(true, std::memory_order_release); }

    // Tells a tick that a listener destroyed the proxy.
    Core::CDestroyGuard m_destroyGuard;
    Core::CEventProvider m_changed;
    Core::CEventProvider m_received;
    std::atomic<bool> m_receivedPending{false};
    std::atomic<bool> m_changedPending{false};
    IConstMIDICCMessage& m_source;
    System::ITimerProvider& m_timers;
    Core::ICommand* m_receivedListener;
    Core::ICommand* m_changedListener;
    Core::ICommand* m_timerCommand;
    int m_refreshTime = kDefaultRefreshTimeMs;
};
} // namespace Orvik::Audio::Plugin
