#pragma once

#include "foundation/core/ILock.h"

namespace Orvik::Core
{
// Holds a lock for the scope it lives in: locked on construction, unlocked by
// the destructor, also when the scope is left by an exception.
class CScopedLock
{
public:
    explicit CScopedLock(ILock& lock) : m_lock(lock) { m_lock.Lock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;
    ~CScopedLock() { m_lock.Unlock(); }

private:
    ILock& m_lock;
};
} // namespace Orvik::Core
