#pragma once

#include "datamodel/core/TIValue.h"

#include "foundation/core/TOwnership.h"
#include "foundation/core/TextUtilities.h"

#include <atomic>

namespace Orvik::Core
{
// A value with its value-changed event, which fires once per real change as
// decided by the equality rule EqualsRule(held, offered). Specialised for
// numbers, texts and objects held by constant reference.
template <class V, class EventProvider, class EqualsRule> class TValue;

// A number. The first set always stores and fires; later ones only when they
// change the value. Reads are one atomic load, so any thread may read while
// one thread writes.
template <class EventProvider, class EqualsRule>
class TValue<double, EventProvider, EqualsRule> : public virtual TIValue<double>
{
public:
    TValue() = default;
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    double GetValue() const override { return m_value.load(std::memory_order_acquire); }

    void SetValue(double value) override
    {
        if (m_hasValue && Equals(value))
        {
            return;
        }
        m_value.store(value, std::memory_order_release);
        m_hasValue = true;
        m_changed.Notify();
    }

    IEventProvider& GetValueChangedEvent() override { return m_changed; }

    // True when the value counts as no change.
    virtual bool Equals(double value) const { return EqualsRule()(GetValue(), value); }

private:
    std::atomic<double> m_value{0.0};
    bool m_hasValue = false;
    EventProvider m_changed;
};

// A text, held as an own copy; null is a value of its own.
template <class EventProvider, class EqualsRule>
class TValue<const char*, EventProvider, EqualsRule> : public virtual TIValue<const char*>
{
public:
    TValue() = default;
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;
    ~TValue() override { delete[] m_value; }

    const char* GetValue() const override { return m_value; }

    void SetValue(const char* value) override
    {
        if (Equals(value))
        {
            return;
        }
        Assign(value);
        m_changed.Notify();
    }

    IEventProvider& GetValueChangedEvent() override { return m_changed; }

    virtual bool Equals(const char* value) const { return EqualsRule()(m_value, value); }

    // Stores a copy without notifying; nothing when the text is equal.
    virtual void Assign(const char* value)
    {
        if (Equals(value))
        {
            return;
        }
        char* copy = CoreUtilities::DuplicateString(value);
        delete[] m_value;
        m_value = copy;
    }

    // Fires the value-changed event, for owners that store with Assign.
    void NotifyChanged() { m_changed.Notify(); }

private:
    const char* m_value = nullptr;
    EventProvider m_changed;
};

// An object (a function or a custom-property value) held by pointer with an
// ownership flag. SetValue stores an owned clone; Adopt takes the object itself.
template <class T, class EventProvider, class EqualsRule>
class TValue<const T&, EventProvider, EqualsRule> : public virtual TIValue<const T&>
{
public:
    TValue() = default;
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    // Only for a value that holds an object.
    const T& GetValue() const override { return *m_value.Get(); }

    void SetValue(const T& value) override
    {
        if (Equals(value))
        {
            return;
        }
        m_value.Set(value.Clone(), true);
        m_changed.Notify();
    }

    IEventProvider& GetValueChangedEvent() override { return m_changed; }

    virtual bool Equals(const T& value) const { return EqualsRule()(m_value.Get(), value); }

    // Holds the object itself (null allowed), deleting an owned predecessor
    // that differs; fires when the pointer and the value differ.
    void Adopt(T* object, bool owned)
    {
        const bool changes = object != m_value.Get() && (object == nullptr || !Equals(*object));
        m_value.Set(object, owned);
        if (changes)
        {
            m_changed.Notify();
        }
    }

private:
    TOwnership<T> m_value;
    EventProvider m_changed;
};
} // namespace Orvik::Core
