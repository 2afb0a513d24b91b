/*
 * Checks a shared instance that is made when first acquired and deleted when the last user lets
 * go. A TSingletonInstance object holds at most one share, whatever the number of Acquire calls,
 * and gives it up in Release or its destructor. CCounted counts its constructions and living
 * objects, from which the tests read how many instances existed.
 */
#include "foundation/core/TSingletonInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Orvik::Core::TSingletonInstance;

class CTestLock
{
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

std::atomic<int> g_alive{0};
std::atomic<int> g_made{0};

struct CCounted
{
    CCounted()
    {
        ++g_alive;
        ++g_made;
    }
    CCounted(const CCounted&) = delete;
    CCounted& operator=(const CCounted&) = delete;
    ~CCounted() { --g_alive; }
};

struct COwner;
using CReference = TSingletonInstance<CCounted, COwner, CTestLock>;

TEST(SingletonInstance, UsersShareOneInstanceThatTheLastReleaseDeletes)
{
    // The count is never reset, so the test compares with its value at the start.
    const int made = g_made.load();
    {
        CReference first;
        CReference second;
        EXPECT_EQ(first.Get(), nullptr);
        CCounted* const shared = first.Acquire();
        EXPECT_EQ(second.Acquire(), shared);
        // A reference counts once, however often it acquires.
        EXPECT_EQ(first.Acquire(), shared);
        EXPECT_EQ(CReference::GetShared(), shared);
        first.Release();
        // A second Release has no share to give up, so the one held by second survives.
        first.Release();
        EXPECT_EQ(g_alive.load(), 1);
        EXPECT_EQ(CReference::GetShared(), shared);
    }
    EXPECT_EQ(g_alive.load(), 0);
    EXPECT_EQ(CReference::GetShared(), nullptr);
    EXPECT_EQ(g_made.load(), made + 1);
}

TEST(SingletonInstance, ThreadsAcquiringAndReleasingAtOnceNeverSeeTwoInstances)
{
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                {
                    CReference reference;
                    ASSERT_NE(reference.Acquire(), nullptr);
                    int seen = g_alive.load();
                    int previous = most.load();
                    // Raises most to seen; a failed exchange reloads previous, and the loop ends
                    // once the stored maximum is at least seen.
                    while (seen > previous && !most.compare_exchange_weak(previous, seen))
                    {
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(most.load(), 1);
    EXPECT_EQ(g_alive.load(), 0);
}
} // namespace
