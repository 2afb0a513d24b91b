#pragma once

#include "foundation/core/ILock.h"

#include <atomic>
#include <mutex>
#include <thread>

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
    // Destroyed by the thread that holds it (its owner deleted by a call-out
    // made under the lock), it lets every hold go first; the holds further up
    // that thread's stack are not unlocked again.
    ~CCriticalSection() override;

    // Takes the lock only when that does not block.
    virtual bool TryLock();
    void Lock() override;
    void Unlock() override;

private:
    void Enter();

    std::recursive_mutex m_mutex;
    // The holding thread and its number of holds; written under the lock.
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;
};
} // namespace Orvik::System
