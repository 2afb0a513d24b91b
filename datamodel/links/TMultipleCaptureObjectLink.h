#pragma once

#include "datamodel/links/IDisconnectAndPause.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/TArgCommandWrapper.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Orvik::DataModel
{
// Ties a list of source captures (read views S) to a list of target captures
// (write views T): a change of any source combines all sources into one value
// that Update writes into the targets; source gestures are passed on to every
// target. The same object may stand in both lists: a change it makes is not
// written back into it, and the link's own writes do not start another update.
//
// Created disabled with empty lists; the lists have no duplicate check, and
// null captures are ignored. The link borrows every capture and must be
// disconnected or destroyed before any of them goes; both end the gestures it
// passed on. No lock: handlers run on the thread that fires the sources'
// events.
template <class S, class T>
class TMultipleCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    TMultipleCaptureObjectLink() = default;
    TMultipleCaptureObjectLink(const TMultipleCaptureObjectLink&) = delete;
    TMultipleCaptureObjectLink& operator=(const TMultipleCaptureObjectLink&) = delete;

    ~TMultipleCaptureObjectLink() override
    {
        EndPassedGestures();
        m_enabled = false;
        RemoveSources();
    }

    // Listens to the source; an enabled link then writes its targets.
    void AddSource(S* source)
    {
        if (source == nullptr)
        {
            return;
        }
        m_sources.push_back(std::make_unique<CItem>(this, source));
        OnSourceAdded();
        GuardedUpdate(source);
    }

    // An enabled link writes the new target at once.
    void AddTarget(T* target)
    {
        if (target == nullptr)
        {
            return;
        }
        m_targets.push_back(target);
        GuardedUpdate(nullptr);
    }

    // Forgets the source (each time it was added). A gesture passed on ends
    // when the source was in one and no remaining source is.
    void RemoveSource(S* source)
    {
        const bool captured = source != nullptr && source->IsCaptured();
        std::erase_if(m_sources,
                      [source](const std::unique_ptr<CItem>& item) { return item->source == source; });
        if (captured && m_capturing &&
            std::none_of(m_sources.begin(), m_sources.end(),
                         [](const std::unique_ptr<CItem>& item) { return item->source->IsCaptured(); }))
        {
            EndPassedGestures();
        }
    }

    // Forgets the target (each time it was added) without touching it.
    void RemoveTarget(T* target) { std::erase(m_targets, target); }

    // Ends the gestures passed on, then forgets every target and source. The
    // enabled and paused states stay.
    void Disconnect() override
    {
        EndPassedGestures();
        m_targets.clear();
        RemoveSources();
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
            m_enabled = true;
            for (const std::unique_ptr<CItem>& item : m_sources)
            {
                if (item->source->IsCaptured())
                {
                    OnBeginCapture(nullptr);
                    break;
                }
            }
            if (alive.Destroyed())
            {
                return;
            }
            GuardedUpdate(nullptr);
        }
        else
        {
            m_enabled = false;
            EndPassedGestures();
        }
        if (!alive.Destroyed())
        {
            m_enableChanged.Notify();
        }
    }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }

    // Resuming an enabled link disables and re-enables it (two enable events).
    void SetPaused(bool paused) override
    {
        if (paused == m_paused)
        {
            return;
        }
        m_paused = paused;
        if (!paused && m_enabled)
        {
            const Core::CDestroyGuard::Scope alive(m_destroyGuard);
            static_cast<Core::IEnable*>(this)->SetEnabled(false);
            if (!alive.Destroyed())
            {
                static_cast<Core::IEnable*>(this)->SetEnabled(true);
            }
        }
    }

    bool IsPaused() const { return m_paused; }
    void SetModifyOnly(bool modifyOnly) { m_modifyOnly = modifyOnly; }
    bool IsModifyOnly() const { return m_modifyOnly; }
    void SetCaptureForwarding(bool forward) { m_forwardCapture = forward; }
    bool IsCaptureForwarding() const { return m_forwardCapture; }

protected:
    // Combines the sources and writes the targets; origin is the source that
    // changed, null when the update has no single origin.
    virtual void Update(S* origin) = 0;
    virtual void OnSourceAdded() {}
    virtual void OnSourcesRemoved() {}

    std::size_t GetSourceCount() const { return m_sources.size(); }
    S* GetSource(std::size_t i) const { return m_sources[i]->source; }
    const std::vector<T*>& GetTargets() const { return m_targets; }

    // Whether the target is the origin's capture object.
    static bool IsOrigin(const T* target, const S* origin)
    {
        return origin != nullptr && dynamic_cast<const void*>(target) == dynamic_cast<const void*>(origin);
    }

    // Re-applies the link after a change of its settings: when enabled and not
    // modify-only, whatever the paused state and the guard. The writes start
    // no further update, as those of an event-driven one.
    void Reapply()
    {
        if (m_enabled && !m_modifyOnly)
        {
            const bool updating = m_updating;
            m_updating = true;
            const Core::CDestroyGuard::Scope alive(m_destroyGuard);
            Update(nullptr);
            if (!alive.Destroyed())
            {
                m_updating = updating;
            }
        }
    }

    // Every write or gesture of a target may destroy the link: a listener of
    // the target deletes it. Update stops writing when it did.
    Core::CDestroyGuard& DestroyGuard() { return m_destroyGuard; }

private:
    using CCommand = Core::TArgCommandWrapper<Core::TArgCommand<TMultipleCaptureObjectLink, S*>>;

    // A source with the three listeners that pass it as origin.
    struct CItem
    {
        CItem(TMultipleCaptureObjectLink* link, S* item)
            : source(item), begin(link, &TMultipleCaptureObjectLink::OnBeginCapture, item),
              end(link, &TMultipleCaptureObjectLink::OnEndCapture, item),
              changed(link, &TMultipleCaptureObjectLink::OnValueChanged, item)
        {
            source->GetBeginCaptureEvent().AddListener(&begin);
            source->GetEndCaptureEvent().AddListener(&end);
            source->GetValueChangedEvent().AddListener(&changed);
        }
        CItem(const CItem&) = delete;
        CItem& operator=(const CItem&) = delete;
        ~CItem()
        {
            source->GetBeginCaptureEvent().RemoveAllOf(&begin);
            source->GetEndCaptureEvent().RemoveAllOf(&end);
            source->GetValueChangedEvent().RemoveAllOf(&changed);
        }

        S* source;
        CCommand begin;
        CCommand end;
        CCommand changed;
    };

    // Connecting, adding and enabling write the targets unless the link is
    // modify-only; a source's change always does.
    void GuardedUpdate(S* origin)
    {
        if (!m_modifyOnly)
        {
            UpdateUnlessHeld(origin);
        }
    }

    void UpdateUnlessHeld(S* origin)
    {
        if (!m_enabled || m_paused || m_updating)
        {
            return;
        }
        m_updating = true;
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        Update(origin);
        if (!alive.Destroyed())
        {
            m_updating = false;
        }
    }

    void OnValueChanged(S* origin) { UpdateUnlessHeld(origin); }

    void OnBeginCapture(S* origin)
    {
        if (m_paused || !m_enabled)
        {
            return;
        }
        m_capturing = true;
        if (!m_forwardCapture || m_beginning)
        {
            return;
        }
        m_beginning = true;
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        for (std::size_t i = 0; i < m_targets.size(); ++i)
        {
            T* target = m_targets[i];
            if (!IsOrigin(target, origin) && !target->IsCaptured())
            {
                target->BeginCapture();
                if (alive.Destroyed())
                {
                    return;
                }
            }
        }
        m_beginning = false;
    }

    void OnEndCapture(S* origin)
    {
        if (m_paused || !m_enabled)
        {
            return;
        }
        m_capturing = false;
        EndTargets(origin);
    }

    // Ends the gesture on every captured target but the origin's.
    void EndTargets(S* origin)
    {
        if (!m_forwardCapture || m_ending)
        {
            return;
        }
        m_ending = true;
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        for (std::size_t i = 0; i < m_targets.size(); ++i)
        {
            T* target = m_targets[i];
            if (!IsOrigin(target, origin) && target->IsCaptured())
            {
                target->EndCapture();
                if (alive.Destroyed())
                {
                    return;
                }
            }
        }
        m_ending = false;
    }

    void EndPassedGestures()
    {
        if (m_capturing)
        {
            m_capturing = false;
            EndTargets(nullptr);
        }
    }

    void RemoveSources()
    {
        m_sources.clear();
        OnSourcesRemoved();
    }

    Core::CDestroyGuard m_destroyGuard;
    std::vector<std::unique_ptr<CItem>> m_sources;
    std::vector<T*> m_targets;
    bool m_enabled = false;
    bool m_paused = false;
    bool m_modifyOnly = false;
    bool m_updating = false;
    bool m_beginning = false;
    bool m_ending = false;
    Core::CEventProvider m_enableChanged;
    bool m_forwardCapture = true;
    bool m_capturing = false;
};
} // namespace Orvik::DataModel
