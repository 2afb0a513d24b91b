#pragma once

#include "datamodel/links/IDisconnectAndPause.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/TCommand.h"

namespace Orvik::DataModel
{
// Makes a target capture follow a source capture: S is the source's read
// view (a TIConstCaptureObject), T the target's write view (a
// TICaptureObject). The link listens to the source's value and gesture
// events, writes the target through Update and passes the source's gestures
// on. It borrows both captures and must be disconnected or destroyed before
// either goes.
//
// A link is created disabled. While disabled or paused it ignores its source;
// enabling (and resuming) writes the target once from the current source
// value unless the link reacts to modifications only. A gesture passed on to
// a target is always ended on it, also when the target is replaced, the link
// disconnected or destroyed.
//
// No lock: the handlers run on the thread that fires the source's events.
template <class S, class T>
class TBaseCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    TBaseCaptureObjectLink(S* source, T* target)
        : m_valueListener(this, &TBaseCaptureObjectLink::OnSourceValueChanged),
          m_beginListener(this, &TBaseCaptureObjectLink::OnSourceBeginCapture),
          m_endListener(this, &TBaseCaptureObjectLink::OnSourceEndCapture)
    {
        SetSource(source);
        SetTarget(target);
    }
    TBaseCaptureObjectLink(const TBaseCaptureObjectLink&) = delete;
    TBaseCaptureObjectLink& operator=(const TBaseCaptureObjectLink&) = delete;

    ~TBaseCaptureObjectLink() override
    {
        SetTarget(nullptr);
        SetSource(nullptr);
        m_enabled = false;
    }

    // Moves the link to another source (null allowed). An enabled link is
    // disabled for the change and enabled again, so it re-reads the new source.
    void SetSource(S* source)
    {
        const bool enabled = m_enabled;
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        static_cast<Core::IEnable*>(this)->SetEnabled(false);
        if (alive.Destroyed())
        {
            return;
        }
        if (m_source != nullptr)
        {
            m_source->GetValueChangedEvent().RemoveAllOf(&m_valueListener);
            m_source->GetBeginCaptureEvent().RemoveAllOf(&m_beginListener);
            m_source->GetEndCaptureEvent().RemoveAllOf(&m_endListener);
        }
        OnSourceDetaching();
        m_source = source;
        if (m_source != nullptr)
        {
            m_source->GetValueChangedEvent().AddListener(&m_valueListener);
            m_source->GetBeginCaptureEvent().AddListener(&m_beginListener);
            m_source->GetEndCaptureEvent().AddListener(&m_endListener);
        }
        OnSourceAttached();
        static_cast<Core::IEnable*>(this)->SetEnabled(enabled);
    }

    // Replaces the target (null allowed): a gesture passed on to the old
    // target ends there and one still running on the source begins on the new
    // one. The new target is written at once unless modify-only (and only
    // while enabled and not paused).
    void SetTarget(T* target)
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        ReleaseTarget();
        if (alive.Destroyed())
        {
            return;
        }
        m_target = target;
        OnTargetAttached();
        if (m_target == nullptr)
        {
            // No target, no gesture passed on.
            m_capturing = false;
            return;
        }
        if (m_capturing && m_forwardCapture && m_enabled && !m_paused)
        {
            m_target->BeginCapture();
            if (alive.Destroyed())
            {
                return;
            }
        }
        if (!m_modifyOnly)
        {
            OnSourceValueChanged();
        }
    }

    S* GetSource() const { return m_source; }
    T* GetTarget() const { return m_target; }

    void Disconnect() override
    {
        SetTarget(nullptr);
        SetSource(nullptr);
    }

    void SetEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
        {
            return;
        }
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        if (enabled)
        {
            Enable();
        }
        else
        {
            Disable();
        }
        if (!alive.Destroyed())
        {
            m_enableChanged.Notify();
        }
    }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }

    void SetPaused(bool paused) override
    {
        if (paused == m_paused)
        {
            return;
        }
        m_paused = paused;
        if (paused || !m_enabled)
        {
            return;
        }
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        Disable();
        if (!alive.Destroyed())
        {
            Enable();
        }
    }

    bool IsPaused() const { return m_paused; }

    // React only to real changes of the source: enabling, resuming,
    // retargeting and reconfiguring write nothing.
    void SetModifyOnly(bool modifyOnly) { m_modifyOnly = modifyOnly; }
    bool IsModifyOnly() const { return m_modifyOnly; }
    // When off, source gestures are tracked but not passed on.
    void SetCaptureForwarding(bool forward) { m_forwardCapture = forward; }
    bool IsCaptureForwarding() const { return m_forwardCapture; }

protected:
    // Writes the target from the source.
    virtual void Update() = 0;
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnSourceDetaching() {}
    virtual void OnSourceAttached() {}
    virtual void OnTargetDetaching() {}
    virtual void OnTargetAttached() {}

    virtual void OnSourceBeginCapture()
    {
        if (!m_enabled || m_paused || m_target == nullptr)
        {
            return;
        }
        m_capturing = true;
        if (m_forwardCapture)
        {
            m_target->BeginCapture();
        }
    }

    virtual void OnSourceValueChanged()
    {
        if (m_enabled && !m_paused)
        {
            Update();
        }
    }

    virtual void OnSourceEndCapture()
    {
        if (!m_enabled || m_paused || m_target == nullptr)
        {
            return;
        }
        m_capturing = false;
        if (m_forwardCapture)
        {
            m_target->EndCapture();
        }
    }

    bool IsCapturing() const { return m_capturing; }
    // Every call-out of a link (a write or a gesture of its target) may
    // destroy it: a listener of the target deletes the link.
    Core::CDestroyGuard& DestroyGuard() { return m_destroyGuard; }
    void SetCapturing(bool capturing) { m_capturing = capturing; }

private:
    void Enable()
    {
        m_enabled = true;
        if (m_source == nullptr)
        {
            return;
        }
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        if (m_source->IsCaptured())
        {
            OnSourceBeginCapture();
            if (alive.Destroyed())
            {
                return;
            }
        }
        OnEnabled();
        if (!m_modifyOnly)
        {
            OnSourceValueChanged();
        }
    }

    void Disable()
    {
        m_enabled = false;
        if (m_source == nullptr)
        {
            return;
        }
        if (m_capturing)
        {
            m_capturing = false;
            if (m_target != nullptr)
            {
                const Core::CDestroyGuard::Scope alive(m_destroyGuard);
                m_target->EndCapture();
                if (alive.Destroyed())
                {
                    return;
                }
            }
        }
        OnDisabled();
    }

    // Ends on the current target a gesture that the link passed on to it.
    void ReleaseTarget()
    {
        if (m_target != nullptr && m_capturing && m_forwardCapture)
        {
            const Core::CDestroyGuard::Scope alive(m_destroyGuard);
            m_target->EndCapture();
            if (alive.Destroyed())
            {
                return;
            }
        }
        OnTargetDetaching();
    }

    Core::CDestroyGuard m_destroyGuard;
    S* m_source = nullptr;
    T* m_target = nullptr;
    bool m_modifyOnly = false;
    bool m_capturing = false;
    Core::TCommand<TBaseCaptureObjectLink> m_valueListener;
    Core::TCommand<TBaseCaptureObjectLink> m_beginListener;
    Core::TCommand<TBaseCaptureObjectLink> m_endListener;
    bool m_enabled = false;
    bool m_paused = false;
    bool m_forwardCapture = true;
    Core::CEventProvider m_enableChanged;
};
} // namespace Orvik::DataModel
