#pragma once

#include "datamodel/links/TBaseCaptureObjectLink.h"

#include "foundation/core/TCommand.h"
#include "system/CPreciseCPUWatch.h"
#include "system/IRefreshTime.h"
#include "system/ITimerProvider.h"
#include "system/platform/CMonotonicClock.h"

#include <cmath>
#include <cstdint>

namespace Orvik::DataModel
{
// A link whose target glides to the source's new value along a straight line
// in time, over the duration (250 ms at first), written at every tick of a
// periodic timer (every 50 ms at first) that runs for the link's whole life.
// Elapsed time is read from a clock, not counted in ticks, so the target
// holds its end value at the first tick at or after the duration.
//
// The end of a source gesture that comes during a glide is held back until
// the glide is over (also when the target cannot reach the end value), so the
// target's gesture brackets every value the glide writes; replacing the
// target, disabling, disconnecting or destroying the link deliver it too.
//
// No lock: source events, ticks and setters come on the timer provider's
// thread. The provider (borrowed) must outlive the link.
template <class S, class T>
class TCaptureObjectTimeLink : public TBaseCaptureObjectLink<S, T>, public virtual Core::IRefreshTime
{
public:
    TCaptureObjectTimeLink(System::ITimerProvider& timers, S* source, T* target,
                           const System::IPreciseClock& clock = System::CMonotonicClock::GetInstance())
        : TBaseCaptureObjectLink<S, T>(source, target), m_watch(clock), m_timers(timers),
          m_timerCommand(this, &TCaptureObjectTimeLink::OnTimer)
    {
        m_timers.StartTimer(m_refreshTime, &m_timerCommand);
    }

    ~TCaptureObjectTimeLink() override
    {
        m_timers.StopTimer(&m_timerCommand, false);
        DeliverPendingEnd();
    }

    // The glide's length; 0 or less copies every change at once. Going from
    // a positive length to 0 or less completes a running glide (unless paused).
    virtual void SetDuration(int milliseconds)
    {
        const double duration = milliseconds;
        if (duration == m_duration)
        {
            return;
        }
        const bool wasPositive = m_duration > 0.0;
        m_duration = duration;
        if (duration <= 0.0 && wasPositive && !this->IsPaused())
        {
            OnTimer();
        }
    }

    // Restarts the timer with the new period when it changes; the period is
    // passed to the provider as it is.
    void SetRefreshTime(int milliseconds) override
    {
        if (milliseconds == m_refreshTime)
        {
            return;
        }
        m_refreshTime = milliseconds;
        m_timers.StopTimer(&m_timerCommand, false);
        m_timers.StartTimer(m_refreshTime, &m_timerCommand);
    }

    int GetRefreshTime() override { return m_refreshTime; }

    bool IsAnimating() const { return m_animating; }
    // True while the link writes a step of its glide.
    bool IsApplying() const { return m_applying; }

protected:
    // Takes the target's and the source's values as the glide's ends; true
    // when there is a distance to cover.
    virtual bool StartTransition() = 0;
    // Writes the point of the glide at progress (0 to 1); true while the
    // target has not reached the end value.
    virtual bool ApplyTransition(double progress) = 0;

    void Update() override
    {
        m_watch.Start();
        m_animating = StartTransition();
        if (!m_animating)
        {
            const Core::CDestroyGuard::Scope alive(this->DestroyGuard());
            DeliverPendingEnd();
            if (alive.Destroyed())
            {
                return;
            }
        }
        if (m_duration <= 0.0)
        {
            OnTimer();
        }
    }

    void OnSourceBeginCapture() override
    {
        if (this->IsCapturing())
        {
            return;
        }
        T* target = this->GetTarget();
        if (this->IsEnabled() && !this->IsPaused() && target != nullptr)
        {
            this->SetCapturing(true);
            if (this->IsCaptureForwarding())
            {
                target->BeginCapture();
            }
        }
        m_endPending = false;
    }

    void OnSourceEndCapture() override
    {
        if (!this->IsCapturing())
        {
            return;
        }
        if (m_animating)
        {
            m_endPending = true;
            return;
        }
        T* target = this->GetTarget();
        if (this->IsEnabled() && !this->IsPaused() && target != nullptr)
        {
            this->SetCapturing(false);
            if (this->IsCaptureForwarding())
            {
                target->EndCapture();
            }
        }
    }

    // The base ended the passed gesture on the target being released or on
    // disabling: a held-back end is thereby delivered.
    void OnTargetDetaching() override { ForgetPendingEnd(); }
    void OnDisabled() override { ForgetPendingEnd(); }

private:
    void OnTimer()
    {
        if (!m_animating)
        {
            return;
        }
        const std::int64_t elapsed = m_watch.GetElapsedTicks();
        double progress = 1.0;
        if (m_duration > 0.0)
        {
            progress = static_cast<double>(elapsed * 1000) / static_cast<double>(m_watch.GetFrequency()) /
                       m_duration;
        }
        if (std::isnan(progress) || progress > 1.0)
        {
            progress = 1.0;
        }
        if (progress < 0.0)
        {
            progress = 0.0;
        }
        if (progress == 1.0)
        {
            m_animating = false;
        }
        m_applying = true;
        const Core::CDestroyGuard::Scope alive(this->DestroyGuard());
        const bool going = ApplyTransition(progress);
        // A listener of the target may have deleted the link.
        if (alive.Destroyed())
        {
            return;
        }
        m_applying = false;
        if (going && progress < 1.0)
        {
            return;
        }
        if (progress == 1.0 && m_animating)
        {
            // A listener of the target started a new glide.
            return;
        }
        m_animating = false;
        DeliverPendingEnd();
    }

    void DeliverPendingEnd()
    {
        if (!m_endPending)
        {
            return;
        }
        m_endPending = false;
        this->SetCapturing(false);
        T* target = this->GetTarget();
        if (target != nullptr && this->IsCaptureForwarding())
        {
            target->EndCapture();
        }
    }

    void ForgetPendingEnd()
    {
        if (m_endPending)
        {
            m_endPending = false;
            this->SetCapturing(false);
        }
    }

    System::CPreciseCPUWatch m_watch;
    bool m_animating = false;
    bool m_applying = false;
    bool m_endPending = false;
    System::ITimerProvider& m_timers;
    double m_duration = 250.0;
    int m_refreshTime = 50;
    Core::TCommand<TCaptureObjectTimeLink> m_timerCommand;
};
} // namespace Orvik::DataModel
