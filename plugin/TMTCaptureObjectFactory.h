#pragma once

#include "plugin/InputValueTraits.h"

#include "datamodel/CaptureTraits.h"
#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/proxies/CopyCaptureInfo.h"

#include "foundation/core/ILock.h"
#include "foundation/core/TValueFactory.h"
#include "foundation/core/TextUtilities.h"
#include "system/CMTEventProvider.h"

#include <atomic>
#include <type_traits>

namespace Orvik::Audio::Plugin
{
// The live model object of one filter output of an object kind. It points
// at the filter's own value (never owned) under the shared output values
// lock; the output refresh repoints it and marks it dirty under that lock,
// and fires the value-changed event later, outside the lock, from Flush.
//
// GetValue gives the filter's value without locking: a reader on another
// thread holds Lock() while it uses it, or takes a copy with CreateValue.
template <class IConstInfo, class CInfo>
class TMTCaptureObjectFactory
    : public virtual DataModel::TIConstCaptureObject<typename DataModel::TCaptureTraits<IConstInfo>::Value,
                                                     IConstInfo>,
      public virtual Core::ILock
{
public:
    using Value = typename DataModel::TCaptureTraits<IConstInfo>::Value;
    using Traits = TInputValueTraits<Value>;
    using Copy = typename Traits::Copy;
    // What the holder points at: a character of a text, or the value object.
    using Object =
        std::conditional_t<std::is_same_v<Value, const char*>, const char, std::remove_reference_t<Value>>;

    TMTCaptureObjectFactory() = default;
    TMTCaptureObjectFactory(const TMTCaptureObjectFactory&) = delete;
    TMTCaptureObjectFactory& operator=(const TMTCaptureObjectFactory&) = delete;

    // Copies the description (its metadata shared, not owned), points at the
    // filter's current value and keeps the lock (borrowed, may be null).
    void Init(const IConstInfo& info, Value value, Core::ILock* lock)
    {
        DataModel::CopyCaptureInfo(m_info, info);
        m_info.AttachMetaData(info.GetMetaData(), false);
        m_lock = lock;
        m_holder.Set(AddressOf(value), false);
    }

    Value GetValue() const override
    {
        if constexpr (std::is_same_v<Value, const char*>)
        {
            return m_holder.Get();
        }
        else
        {
            return *m_holder.Get();
        }
    }

    // A copy owned by the caller (array new for texts), made under the lock;
    // null for a null text.
    Copy CreateValue() const
    {
        const_cast<TMTCaptureObjectFactory*>(this)->Lock();
        Object* const held = m_holder.Get();
        Copy copy = nullptr;
        if (held != nullptr)
        {
            copy = Traits::Duplicate(GetValue());
        }
        const_cast<TMTCaptureObjectFactory*>(this)->Unlock();
        return copy;
    }

    const IConstInfo& GetInfo() const override { return m_info; }

    char* GetValueAsText() const override
    {
        if constexpr (std::is_same_v<Value, const char*>)
        {
            return CreateValue();
        }
        else
        {
            return CoreUtilities::DuplicateString(m_info.GetName());
        }
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    bool IsCaptured() const override { return m_captured.load(); }
    void Lock() override
    {
        if (m_lock != nullptr)
        {
            m_lock->Lock();
        }
    }
    void Unlock() override
    {
        if (m_lock != nullptr)
        {
            m_lock->Unlock();
        }
    }

    // Called by the output refresh under the output values lock: points at
    // the filter's current value (allocating nothing) and marks the object dirty.
    void Point(Value value)
    {
        m_holder.Set(AddressOf(value), false);
        m_dirty.store(true);
    }

    // Outside the output values lock: a dirty object clears its mark and
    // fires its value-changed event. Takes no lock (the audio thread calls it).
    void Flush()
    {
        if (m_dirty.exchange(false))
        {
            m_changed.Notify();
        }
    }

    // The holder's own event: fires only when the pointed-at value differs.
    Core::IEventProvider& GetHolderChangedEvent() { return m_holder.GetValueChangedEvent(); }

private:
    // The holder compares through the kind's rule, given two pointers.
    struct HeldEquals
    {
        bool operator()(const Object* held, const Object* offered) const
        {
            if constexpr (std::is_same_v<Value, const char*>)
            {
                return typename DataModel::TCaptureTraits<IConstInfo>::Equals()(held, offered);
            }
            else
            {
                return typename DataModel::TCaptureTraits<IConstInfo>::Equals()(held, *offered);
            }
        }
    };

    static Object* AddressOf(Value value)
    {
        if constexpr (std::is_same_v<Value, const char*>)
        {
            return value;
        }
        else
        {
            return &value;
        }
    }

    Core::TValueFactory<Object, System::CMTEventProvider, HeldEquals> m_holder;
    Core::ILock* m_lock = nullptr;
    CInfo m_info;
    System::CMTEventProvider m_changed;
    System::CMTEventProvider m_begin;
    System::CMTEventProvider m_end;
    std::atomic<bool> m_captured{false};
    std::atomic<bool> m_dirty{true};
};
} // namespace Orvik::Audio::Plugin
