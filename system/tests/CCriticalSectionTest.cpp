#include "system/CCriticalSection.h"

#include "system/CLockableBool.h"

#include <gtest/gtest.h>

#include <thread>

namespace Orvik::System
{
namespace
{
bool TryLockElsewhere(CCriticalSection& lock)
{
    bool taken = false;
    std::thread other(
        [&]
        {
            taken = lock.TryLock();
            if (taken)
            {
                lock.Unlock();
            }
        });
    other.join();
    return taken;
}

TEST(RecursiveLock, TheHolderLocksAgainAndOthersCannotUntilFullyUnlocked)
{
    CCriticalSection lock;
    lock.Lock();
    EXPECT_TRUE(lock.TryLock());
    lock.Lock();
    EXPECT_FALSE(TryLockElsewhere(lock));
    lock.Unlock();
    lock.Unlock();
    EXPECT_FALSE(TryLockElsewhere(lock));
    lock.Unlock();
    EXPECT_TRUE(TryLockElsewhere(lock));
}

// An owner deleted by a call-out made under its lock: the lock goes while its
// thread holds it twice, and lets both holds go first (ThreadSanitizer reports
// a lock destroyed while held). A lock that another thread held and let go is
// destroyed as usual.
TEST(RecursiveLock, DestroyedByItsHolderItLetsEveryHoldGo)
{
    auto* held = new CCriticalSection;
    held->Lock();
    EXPECT_TRUE(held->TryLock());
    delete held;

    CCriticalSection elsewhere;
    EXPECT_TRUE(TryLockElsewhere(elsewhere));
}

TEST(RecursiveLock, LockableBoolStartsTrue)
{
    CLockableBool value;
    value.Lock();
    EXPECT_TRUE(value.GetValue());
    value.SetValue(false);
    EXPECT_FALSE(value.GetValue());
    value.Unlock();
    EXPECT_TRUE(TryLockElsewhere(value));
}
} // namespace
} // namespace Orvik::System
