#pragma once

#include "foundation/core/IRefCountItem.h"

#include <utility>

namespace Orvik::Core
{
// Holds one reference to an item, or none. Taking an item (from a pointer or
// a copy) adds a reference; destruction and reassignment release the one
// held. A reassignment takes the new reference before releasing the old, so
// storing the item already held keeps it alive.
template <class T>
class RefCountItemPtr
{
public:
    RefCountItemPtr() = default;
    explicit RefCountItemPtr(IRefCountItem<T>* item) : m_item(item) { AddRefItem(); }
    RefCountItemPtr(const RefCountItemPtr& other) : m_item(other.m_item) { AddRefItem(); }
    RefCountItemPtr(RefCountItemPtr&& other) noexcept : m_item(std::exchange(other.m_item, nullptr)) {}
    ~RefCountItemPtr() { ReleaseItem(); }

    RefCountItemPtr& operator=(IRefCountItem<T>* item)
    {
        if (item != nullptr)
        {
            item->AddRef();
        }
        ReleaseItem();
        m_item = item;
        return *this;
    }

    RefCountItemPtr& operator=(const RefCountItemPtr& other) { return *this = other.m_item; }

    RefCountItemPtr& operator=(RefCountItemPtr&& other) noexcept
    {
        if (this != &other)
        {
            ReleaseItem();
            m_item = std::exchange(other.m_item, nullptr);
        }
        return *this;
    }

    IRefCountItem<T>* Get() const { return m_item; }
    IRefCountItem<T>* operator->() const { return m_item; }
    explicit operator bool() const { return m_item != nullptr; }

private:
    void AddRefItem()
    {
        if (m_item != nullptr)
        {
            m_item->AddRef();
        }
    }

    void ReleaseItem()
    {
        if (m_item != nullptr)
        {
            m_item->Release();
        }
    }

    IRefCountItem<T>* m_item = nullptr;
};
} // namespace Orvik::Core
