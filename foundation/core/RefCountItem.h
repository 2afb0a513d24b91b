#pragma once

#include "foundation/core/IRefCountItem.h"

#include <type_traits>
#include <utility>

namespace Orvik::Core
{
// The value that an item of type T gives for its stored policy P: the C string
// of a string copy, the object of an OwnedPtr (by reference when T is one), or
// the owned pointer itself.
template <class T, class P>
T RefCountItemValue(const P& stored)
{
    if constexpr (requires { stored.GetCString(); })
    {
        return stored.GetCString();
    }
    else if constexpr (std::is_reference_v<T>)
    {
        return *stored.Get();
    }
    else
    {
        return stored.Get();
    }
}

// A reference-counted item for one thread: plain increments and decrements.
// Items live on the heap and are deleted by their last Release.
template <class T, class P>
class RefCountItem : public IRefCountItem<T>
{
public:
    // The argument builds the stored value: the object that OwnedPtr takes
    // over, or the text that a string policy copies.
    template <class A>
    explicit RefCountItem(A&& value) : m_value(std::forward<A>(value))
    {
    }
    RefCountItem(const RefCountItem&) = delete;
    RefCountItem& operator=(const RefCountItem&) = delete;

    void AddRef() override { ++m_count; }

    void Release() override
    {
        if (--m_count == 0)
        {
            delete this;
        }
    }

    int GetRefCount() const override { return m_count; }
    T Get() const override { return RefCountItemValue<T>(m_value); }

protected:
    ~RefCountItem() override = default;

private:
    P m_value;
    int m_count = 1;
};
} // namespace Orvik::Core
