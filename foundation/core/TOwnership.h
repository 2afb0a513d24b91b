#pragma once

#include "foundation/core/IVoid.h"

namespace Orvik::Core
{
// A pointer that remembers whether it owns its object. An owned object is
// deleted through its virtual destructor when it is replaced by another one
// or when the holder is destroyed; a borrowed one is never deleted.
template <class T>
class TOwnership : public virtual IVoid
{
public:
    TOwnership() = default;
    TOwnership(T* object, bool owned) : m_pointer(object), m_owned(owned ? 1 : 0) {}
    TOwnership(const TOwnership&) = delete;
    TOwnership& operator=(const TOwnership&) = delete;

    ~TOwnership() override
    {
        if (m_owned != 0 && m_pointer != nullptr)
        {
            delete m_pointer;
        }
        m_pointer = nullptr;
        m_owned = 1;
    }

    // Setting the object already held never deletes it.
    void Set(T* object, bool owned)
    {
        if (m_owned != 0 && m_pointer != nullptr && m_pointer != object)
        {
            delete m_pointer;
        }
        m_pointer = object;
        m_owned = owned ? 1 : 0;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    bool IsOwned() const { return m_owned != 0; }

    const void* GetVoid() const override { return m_pointer; }
    void* GetVoid() override { return const_cast<void*>(static_cast<const void*>(m_pointer)); }

private:
    T* m_pointer = nullptr;
    int m_owned = 1;
};
} // namespace Orvik::Core
