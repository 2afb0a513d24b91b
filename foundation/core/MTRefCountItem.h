#pragma once

#include "foundation/core/RefCountItem.h"

#include <atomic>
#include <utility>

namespace Orvik::Core
{
// A reference-counted item that any thread, the audio thread included, may
// add references to and release: the count changes only by lock-free atomic
// read-modify-write operations, and exactly one Release sees it drop to 0.
// The value is immutable while the item is shared.
template <class T, class P>
class MTRefCountItem : public IRefCountItem<T>
{
public:
    template <class A>
    explicit MTRefCountItem(A&& value) : m_value(std::forward<A>(value))
    {
    }
    MTRefCountItem(const MTRefCountItem&) = delete;
    MTRefCountItem& operator=(const MTRefCountItem&) = delete;

    void AddRef() override { m_count.fetch_add(1, std::memory_order_relaxed); }

    void Release() override
    {
        // Release ordering publishes this thread's use of the value; acquire
        // makes every other thread's use visible before the deletion.
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete this;
        }
    }

    int GetRefCount() const override { return m_count.load(std::memory_order_relaxed); }
    T Get() const override { return RefCountItemValue<T>(m_value); }

protected:
    ~MTRefCountItem() override = default;

private:
    P m_value;
    std::atomic<int> m_count{1};
};
} // namespace Orvik::Core
