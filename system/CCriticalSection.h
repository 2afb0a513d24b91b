#pragma once

#include "foundation/core/ILock.h"

#include <mutex>

namespace Orvik::System
{
// A recursive lock: the thread that holds it may lock it again and unlocks it
// as often.
class CCriticalSection : public virtual Core::ILock
{
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Takes the lock only when that does not block.
    virtual bool TryLock();
    void Lock() override;
    void Unlock() override;

private:
    std::recursive_mutex m_mutex;
};
} // namespace Orvik::System
