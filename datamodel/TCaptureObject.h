#pragma once

#include "datamodel/CaptureTraits.h"
#include "datamodel/TICaptureObject.h"
#include "datamodel/core/TValue.h"
#include "datamodel/objects/IParamValueToText.h"
#include "datamodel/objects/ParamValueText.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/ILock.h"
#include "foundation/core/TextUtilities.h"

#include <atomic>
#include <type_traits>

namespace Orvik::DataModel
{
// The live value of a model object: a private description (CInfo, seen by
// clients through IConstInfo), the value with its value-changed event, the set
// event (fired by every public set, change or not) and the gesture bracket.
//
// With a lock (borrowed, recursive, shared by the captures of one owner) the
// writers SetValue, SetValueLocked, BeginCapture and EndCapture run under it
// and fire their events while holding it; readers take no lock. EventProvider
// is Core::CEventProvider for captures of one thread and
// System::CMTEventProvider for captures shared between threads.
template <class IConstInfo, class CInfo, class EventProvider>
class TCaptureObject : public virtual TICaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>
{
public:
    using Value = typename TCaptureTraits<IConstInfo>::Value;
    using Holder = Core::TValue<Value, EventProvider, typename TCaptureTraits<IConstInfo>::Equals>;

    explicit TCaptureObject(Core::ILock* lock = nullptr) : m_capturing(false), m_lock(lock)
    {
        m_value.SetValue(m_info.GetDefaultValue());
    }
    TCaptureObject(const TCaptureObject&) = delete;
    TCaptureObject& operator=(const TCaptureObject&) = delete;

    Value GetValue() const override { return m_value.GetValue(); }

    // A value-changed listener may destroy the capture: the set event then
    // does not fire.
    void SetValue(Value value) override
    {
        const Guard guard(m_lock);
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        ApplyValue(value);
        if (!alive.Destroyed())
        {
            m_set.Notify();
        }
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_value.GetValueChangedEvent(); }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    // Fired by every public set, after the value-changed event.
    Core::IEventProvider& GetSetEvent() { return m_set; }
    bool IsCaptured() const override { return m_capturing.load(); }

    // Gestures do not nest: a second BeginCapture fires nothing and the first
    // EndCapture ends the gesture.
    void BeginCapture() override
    {
        const Guard guard(m_lock);
        if (!m_capturing.exchange(true))
        {
            m_begin.Notify();
        }
    }

    void EndCapture() override
    {
        const Guard guard(m_lock);
        if (m_capturing.exchange(false))
        {
            m_end.Notify();
        }
    }

    const IConstInfo& GetInfo() const override { return m_info; }
    // The description, for the owner to write.
    CInfo& GetWritableInfo() { return m_info; }

    // Parameters: the converter's text and the unit; strings: a copy (null
    // for null); other kinds: the description's name.
    char* GetValueAsText() const override
    {
        if constexpr (std::is_same_v<Value, double>)
        {
            return Objects::ParamValueToTextWithUnit(m_info, GetValue());
        }
        else if constexpr (std::is_same_v<Value, const char*>)
        {
            return CoreUtilities::DuplicateString(GetValue());
        }
        else
        {
            return CoreUtilities::DuplicateString(m_info.GetName());
        }
    }

    // Parameters: read as ParamTextToValue reads them, clamped to the range and set;
    // unreadable text changes nothing. Strings: set. Other kinds: nothing.
    void SetValueFromText(const char* text) override
    {
        if constexpr (std::is_same_v<Value, double>)
        {
            double value = 0.0;
            if (!Objects::ParamTextToValue(m_info, text, value))
            {
                return;
            }
            if (m_info.GetMin() > value)
            {
                value = m_info.GetMin();
            }
            if (m_info.GetMax() < value)
            {
                value = m_info.GetMax();
            }
            SetValue(value);
        }
        else if constexpr (std::is_same_v<Value, const char*>)
        {
            SetValue(text);
        }
    }

    // Stores the value in the holder under the lock, without the kind's
    // checks and without the set event.
    virtual void SetValueLocked(Value value)
    {
        const Guard guard(m_lock);
        m_value.SetValue(value);
    }

    virtual Value ReadValue() const { return m_value.GetValue(); }

protected:
    // The kind's check of every public set; the base stores the value.
    virtual void ApplyValue(Value value) { m_value.SetValue(value); }

    Holder& GetHolder() { return m_value; }

private:
    class Guard
    {
    public:
        explicit Guard(Core::ILock* lock) : m_lock(lock)
        {
            if (m_lock != nullptr)
            {
                m_lock->Lock();
            }
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard()
        {
            if (m_lock != nullptr)
            {
                m_lock->Unlock();
            }
        }

    private:
        Core::ILock* m_lock;
    };

    Core::CDestroyGuard m_destroyGuard;
    CInfo m_info;
    Holder m_value;
    EventProvider m_set;
    EventProvider m_begin;
    EventProvider m_end;
    std::atomic<bool> m_capturing;
    Core::ILock* m_lock;
};
} // namespace Orvik::DataModel
