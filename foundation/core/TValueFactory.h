#pragma once

#include "foundation/core/TOwnership.h"

namespace Orvik::Core
{
// The holder of one value of a reference type: a pointer with an ownership
// flag and a change event of its own. Setting a new pointer releases an owned
// predecessor that is a different object, compares old and new with Equals
// (Equals()(old, new), both non-null pointers) and fires the event when they differ. Not
// locked: the owner guards it.
template <class T, class EventProvider, class Equals> class TValueFactory
{
public:
    TValueFactory() = default;
    TValueFactory(const TValueFactory&) = delete;
    TValueFactory& operator=(const TValueFactory&) = delete;

    // Null while nothing is held.
    T* Get() const { return m_value.Get(); }

    // True when the event fired. A null value counts as equal only to null.
    bool Set(T* value, bool owned)
    {
        const T* previous = m_value.Get();
        bool differs = previous != value;
        if (differs && value != nullptr && previous != nullptr)
        {
            differs = !Equals()(previous, value);
        }
        m_value.Set(value, owned);
        if (differs)
        {
            m_changed.Notify();
        }
        return differs;
    }

    EventProvider& GetValueChangedEvent() { return m_changed; }

private:
    TOwnership<T> m_value;
    EventProvider m_changed;
};
} // namespace Orvik::Core
