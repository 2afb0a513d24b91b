#pragma once

#include "datamodel/core/TIValue.h"
#include "system/CMTEventProvider.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
// A flag or a number of the plug-in that any thread may read and set, the
// audio thread included; a set that changes the value fires the event on the
// setter's thread, without blocking or allocating.
template <class V> class TAtomicValue : public virtual Core::TIValue<V>
{
public:
    explicit TAtomicValue(V value) : m_value(value) {}
    TAtomicValue(const TAtomicValue&) = delete;
    TAtomicValue& operator=(const TAtomicValue&) = delete;

    V GetValue() const override { return m_value.load(); }
    void SetValue(V value) override
    {
        if (m_value.exchange(value) != value)
        {
            m_changed.Notify();
        }
    }
    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }

private:
    std::atomic<V> m_value;
    System::CMTEventProvider m_changed;
};
} // namespace Orvik::Audio::Plugin
