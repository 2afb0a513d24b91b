#include "foundation/core/CDestroyGuard.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sched.h>

using Orvik::Core::CDestroyGuard;
using Orvik::TestSupport::CAllocationCounter;

namespace
{
// An object that calls out twice, the second call from inside the first (a
// listener that fires its notifier again), and records what it saw after
// each call-out. Either call-out may delete it.
class CNotifier
{
public:
    explicit CNotifier(std::string& log) : m_log(log) {}

    void Outer(const std::function<void()>& outerCallOut, const std::function<void()>& innerCallOut)
    {
        std::string& log = m_log;
        const CDestroyGuard::Scope alive(m_guard);
        m_inner = &innerCallOut;
        outerCallOut();
        if (alive.Destroyed())
        {
            log += "outer:gone ";
            return;
        }
        m_log += "outer:alive ";
    }

    void Inner()
    {
        std::string& log = m_log;
        const CDestroyGuard::Scope alive(m_guard);
        (*m_inner)();
        if (alive.Destroyed())
        {
            log += "inner:gone ";
            return;
        }
        m_log += "inner:alive ";
    }

private:
    CDestroyGuard m_guard;
    std::string& m_log;
    const std::function<void()>* m_inner = nullptr;
};

struct NestedCase
{
    const char* name;
    bool deleteInInner;
    bool deleteInOuter;
    const char* log;
};
} // namespace

TEST(DestroyGuard, NestedCallOutsSeeWhetherTheObjectWasDestroyedAtEitherLevel)
{
    const NestedCase cases[] = {
        {"survives", false, false, "inner:alive outer:alive "},
        {"destroyed in the inner call-out", true, false, "inner:gone outer:gone "},
        {"destroyed in the outer call-out after the inner one", false, true, "inner:alive outer:gone "},
    };
    for (const NestedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string log;
        auto* notifier = new CNotifier(log);
        const std::function<void()> inner = [&]
        {
            if (c.deleteInInner)
            {
                delete notifier;
                notifier = nullptr;
            }
        };
        const std::function<void()> outer = [&]
        {
            notifier->Inner();
            if (c.deleteInOuter)
            {
                delete notifier;
                notifier = nullptr;
            }
        };
        notifier->Outer(outer, inner);
        EXPECT_EQ(c.log, log);
        delete notifier;
    }
}

// A scope closed earlier leaves nothing behind: a later destruction marks only
// the scopes still open, and a later call-out starts fresh.
TEST(DestroyGuard, ClosedScopesAreNotMarkedAndTheGuardServesAgain)
{
    std::string log;
    auto* notifier = new CNotifier(log);
    notifier->Outer([&] { notifier->Inner(); }, [] {});
    notifier->Outer([&] { notifier->Inner(); }, [] {});
    EXPECT_EQ("inner:alive outer:alive inner:alive outer:alive ", log);
    log.clear();
    notifier->Outer([&] { delete notifier; }, [] {});
    EXPECT_EQ("outer:gone ", log);
}

// A copied object has a guard of its own: destroying the copy inside a
// call-out of the original leaves the original's scope unmarked.
TEST(DestroyGuard, ACopyHasItsOwnGuard)
{
    CDestroyGuard original;
    const CDestroyGuard::Scope alive(original);
    {
        const CDestroyGuard copy(original);
        CDestroyGuard assigned;
        assigned = original;
    }
    EXPECT_FALSE(alive.Destroyed());
}

// The audio thread may guard its call-outs: opening, asking and closing
// scopes, and destroying the object under them, allocates nothing. The thread
// asks for the real-time scheduler; where the system refuses, it runs at its
// normal priority and the count is the same.
TEST(DestroyGuard, AllocatesNothingOnARealTimeThread)
{
    std::size_t allocations = 1;
    bool outerSawDestruction = false;
    std::thread audio(
        [&]
        {
            sched_param parameters{};
            parameters.sched_priority = sched_get_priority_min(SCHED_FIFO);
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
            alignas(CDestroyGuard) unsigned char storage[sizeof(CDestroyGuard)];
            allocations = CAllocationCounter::CountDuring(
                [&]
                {
                    auto* guard = new (storage) CDestroyGuard;
                    for (int block = 0; block < 1000; ++block)
                    {
                        const CDestroyGuard::Scope outer(*guard);
                        const CDestroyGuard::Scope inner(*guard);
                    }
                    const CDestroyGuard::Scope outer(*guard);
                    {
                        const CDestroyGuard::Scope inner(*guard);
                        guard->~CDestroyGuard();
                    }
                    outerSawDestruction = outer.Destroyed();
                });
        });
    audio.join();
    EXPECT_EQ(0u, allocations);
    EXPECT_TRUE(outerSawDestruction);
}
