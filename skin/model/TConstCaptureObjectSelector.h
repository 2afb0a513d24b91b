#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/CCustomPropertyInfo.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CStringInfo.h"
#include "foundation/core/CEventProviderWrapper.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/TCommand.h"

#include <algorithm>
#include <vector>

namespace Orvik::DataModel
{
namespace SelectorDetail
{
inline void CopyInfo(Objects::CParamInfo& info, const Objects::IConstParamInfo& other)
{
    info.Copy(other);
}
inline void CopyInfo(Objects::CStringInfo& info, const Objects::IConstStringInfo& other)
{
    info.Copy(other);
}
inline void CopyInfo(Objects::CCustomPropertyInfo& info, const Objects::IConstCustomPropertyInfo& other)
{
    info.CopyFrom(other);
}
} // namespace SelectorDetail

template <class IConstCaptureObject, class CInfo, class TSource> class TConstCaptureObjectSelector;

// A read-only object that presents one of several candidates of its kind,
// chosen by index: its value, description and gestures are those of the
// selected candidate, relayed to the selector's own listeners. Moving the
// index notifies description changes, a capture begin when the new target is
// in a gesture, one value change, and a capture end when the old one was.
//
// The candidates are borrowed: the owner disconnects the selector before they
// go. No lock: used on the model's thread.
template <class V, class IConstInfo, class CInfo, class TSource>
class TConstCaptureObjectSelector<TIConstCaptureObject<V, IConstInfo>, CInfo, TSource>
    : public virtual TIConstCaptureObject<V, IConstInfo>, public virtual Core::IDisconnect
{
public:
    using Candidate = TSource;

    TConstCaptureObjectSelector() : m_infoListener(this, &TConstCaptureObjectSelector::RefreshInfo) {}
    TConstCaptureObjectSelector(const TConstCaptureObjectSelector&) = delete;
    TConstCaptureObjectSelector& operator=(const TConstCaptureObjectSelector&) = delete;
    ~TConstCaptureObjectSelector() override
    {
        SetSelectedIndex(-1);
        StopFollowing();
    }

    // Appends a candidate (null too); the selection does not move.
    virtual void AddObject(TSource* object) { m_candidates.push_back(object); }

    // Lets go of a candidate that goes: its places hold null, so the indexes
    // stay. When it was selected the selector presents nothing from then on:
    // one value change, and a capture end when the candidate was in a gesture.
    virtual void RemoveObject(TSource* object)
    {
        if (object == nullptr)
        {
            return;
        }
        const bool selected = GetTarget() == object;
        const bool wasCaptured = selected && object->IsCaptured();
        if (selected)
        {
            StopFollowing();
        }
        std::replace(m_candidates.begin(), m_candidates.end(), object, static_cast<TSource*>(nullptr));
        if (!selected)
        {
            return;
        }
        m_beginRelay.SetWrapped(nullptr);
        m_endRelay.SetWrapped(nullptr);
        m_changedRelay.SetWrapped(nullptr);
        RefreshInfo();
        m_changedRelay.Notify();
        if (wasCaptured)
        {
            m_endRelay.Notify();
        }
    }

    // Clamped to [-1, count]; both ends select nothing.
    virtual void SetSelectedIndex(int index)
    {
        const int count = static_cast<int>(m_candidates.size());
        const int clamped = std::max(-1, std::min(index, count));
        if (clamped == m_selected)
        {
            return;
        }
        StopFollowing();
        const bool wasCaptured = IsCaptured();
        m_selected = clamped;
        TSource* target = GetTarget();
        m_beginRelay.SetWrapped(target != nullptr ? &target->GetBeginCaptureEvent() : nullptr);
        m_endRelay.SetWrapped(target != nullptr ? &target->GetEndCaptureEvent() : nullptr);
        m_changedRelay.SetWrapped(target != nullptr ? &target->GetValueChangedEvent() : nullptr);
        if (target != nullptr)
        {
            target->GetInfo().GetEventProvider().AddListener(&m_infoListener);
        }
        RefreshInfo();
        const bool captured = IsCaptured();
        if (!wasCaptured && captured)
        {
            m_beginRelay.Notify();
        }
        m_changedRelay.Notify();
        if (wasCaptured && !captured)
        {
            m_endRelay.Notify();
        }
    }

    virtual int GetSelectedIndex() const { return m_selected; }
    virtual bool IsTargetValid() const { return GetTarget() != nullptr; }

    V GetValue() const override
    {
        const TSource* target = GetTarget();
        return target != nullptr ? target->GetValue() : m_info.GetDefaultValue();
    }
    Core::IEventProvider& GetValueChangedEvent() override { return m_changedRelay; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginRelay; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endRelay; }
    bool IsCaptured() const override
    {
        const TSource* target = GetTarget();
        return target != nullptr && target->IsCaptured();
    }
    const IConstInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override
    {
        const TSource* target = GetTarget();
        return target != nullptr ? target->GetValueAsText() : nullptr;
    }

    // Forgets the candidates and the selection without any event; the
    // description keeps the last target's copy.
    void Disconnect() override
    {
        StopFollowing();
        m_beginRelay.SetWrapped(nullptr);
        m_endRelay.SetWrapped(nullptr);
        m_changedRelay.SetWrapped(nullptr);
        m_candidates.clear();
        m_selected = -1;
    }

protected:
    TSource* GetTarget() const
    {
        return m_selected >= 0 && m_selected < static_cast<int>(m_candidates.size())
                   ? m_candidates[m_selected]
                   : nullptr;
    }

private:
    void StopFollowing()
    {
        if (TSource* target = GetTarget())
        {
            target->GetInfo().GetEventProvider().RemoveAllOf(&m_infoListener);
        }
    }

    void RefreshInfo()
    {
        if (const TSource* target = GetTarget())
        {
            SelectorDetail::CopyInfo(m_info, target->GetInfo());
            return;
        }
        const CInfo fresh;
        SelectorDetail::CopyInfo(m_info, fresh);
    }

    Core::CEventProviderWrapper m_changedRelay;
    Core::CEventProviderWrapper m_beginRelay;
    Core::CEventProviderWrapper m_endRelay;
    CInfo m_info;
    Core::TCommand<TConstCaptureObjectSelector> m_infoListener;
    std::vector<TSource*> m_candidates;
    int m_selected = -1;
};

template <class ICaptureObject, class IConstCaptureObject, class CInfo> class TCaptureObjectSelector;

// The writable selector: writes and gestures go to the selected candidate
// and are ignored without one.
template <class V, class IConstInfo, class CInfo>
class TCaptureObjectSelector<TICaptureObject<V, IConstInfo>, TIConstCaptureObject<V, IConstInfo>, CInfo>
    : public TConstCaptureObjectSelector<TIConstCaptureObject<V, IConstInfo>, CInfo,
                                         TICaptureObject<V, IConstInfo>>,
      public virtual TICaptureObject<V, IConstInfo>
{
    using Base = TConstCaptureObjectSelector<TIConstCaptureObject<V, IConstInfo>, CInfo,
                                             TICaptureObject<V, IConstInfo>>;

public:
    void SetValue(V value) override
    {
        if (auto* target = this->GetTarget())
        {
            target->SetValue(value);
        }
    }
    void BeginCapture() override
    {
        if (auto* target = this->GetTarget())
        {
            target->BeginCapture();
        }
    }
    void EndCapture() override
    {
        if (auto* target = this->GetTarget())
        {
            target->EndCapture();
        }
    }
    void SetValueFromText(const char* text) override
    {
        if (auto* target = this->GetTarget())
        {
            target->SetValueFromText(text);
        }
    }
};
} // namespace Orvik::DataModel
