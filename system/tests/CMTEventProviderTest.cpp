#include "system/CMTEventProvider.h"

#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;

// A listener that appends its name to a log kept by one thread.
CFunctionCommand Logger(std::string& log, char name)
{
    return CFunctionCommand([&log, name] { log += name; });
}

TEST(ThreadSafeEventOnOneThread, ConnectsRemovesAndSwitchesLikeThePlainEvent)
{
    std::string log;
    CMTEventProvider event;
    CFunctionCommand a = Logger(log, 'A');
    CFunctionCommand b = Logger(log, 'B');
    event.Notify();
    event.Connect(&a);
    event.AddListener(nullptr);
    event.AddListener(&b);
    event.AddListener(&a);
    event.Notify();
    EXPECT_EQ(log, "ABA");

    Core::ICommand* first = &a;
    event.RemoveListener(first, false);
    EXPECT_EQ(first, &a);
    log.clear();
    event.Notify();
    EXPECT_EQ(log, "BA") << "only the first entry went";

    event.SetEnabled(false);
    event.Notify();
    EXPECT_EQ(log, "BA");
    event.SetEnabled(true);
    event.AddListener(&a);
    event.RemoveAllOf(&a);
    log.clear();
    event.Notify();
    EXPECT_EQ(log, "B");

    std::atomic<bool> twiceDeleted{false};
    std::atomic<bool> strayDeleted{false};
    Core::ICommand* twice = new CCountingCommand(&twiceDeleted);
    event.AddListener(twice);
    event.AddListener(twice);
    event.RemoveListener(twice, true);
    EXPECT_EQ(twice, nullptr);
    EXPECT_TRUE(twiceDeleted);
    Core::ICommand* stray = new CCountingCommand(&strayDeleted);
    event.RemoveListener(stray, true);
    EXPECT_EQ(stray, nullptr);
    EXPECT_TRUE(strayDeleted) << "a command that was not connected is deleted too";
    log.clear();
    event.Notify();
    EXPECT_EQ(log, "B") << "no entry of the deleted command is left";
}

TEST(ThreadSafeEventOnOneThread, ListenersRemoveThemselvesAndOthersAndAddNewOnes)
{
    std::string log;
    CMTEventProvider event;
    CFunctionCommand a = Logger(log, 'A');
    CFunctionCommand c = Logger(log, 'C');
    CFunctionCommand d = Logger(log, 'D');
    CFunctionCommand e = Logger(log, 'E');
    Core::ICommand* self = nullptr;
    self = new CFunctionCommand(
        [&]
        {
            log += 'S';
            event.RemoveListener(self, true);
        });
    // B removes the listener before it (already run) and the one after it
    // (which must not run), and appends E, which the same walk reaches.
    CFunctionCommand b(
        [&]
        {
            log += 'B';
            event.RemoveAllOf(&a);
            event.RemoveAllOf(&c);
            event.AddListener(&e);
        });
    event.AddListener(self);
    event.AddListener(&a);
    event.AddListener(&b);
    event.AddListener(&c);
    event.AddListener(&d);

    event.Notify();
    EXPECT_EQ(log, "SABDE");
    EXPECT_EQ(self, nullptr);
    event.RemoveAllOf(&e);
    log.clear();
    event.Notify();
    EXPECT_EQ(log, "BDE");
}

TEST(ThreadSafeEventOnOneThread, NestedNotifySkipsRunningListenersAndEndsTheOuterWalk)
{
    std::string log;
    CMTEventProvider event;
    bool fired = false;
    Core::ICommand* b = nullptr;
    // In the nested walk A removes and deletes B, whose Execute is on the
    // stack: the call does not wait for the walks of its own thread.
    CFunctionCommand a(
        [&]
        {
            log += 'A';
            if (fired)
            {
                event.RemoveListener(b, true);
            }
        });
    b = new CFunctionCommand(
        [&]
        {
            log += 'B';
            fired = true;
            event.Notify();
        });
    CFunctionCommand c = Logger(log, 'C');
    event.AddListener(&a);
    event.AddListener(b);
    event.AddListener(&c);

    event.Notify();
    EXPECT_EQ(log, "ABAC");
    log.clear();
    event.Notify();
    EXPECT_EQ(log, "AC");

    // With another provider in between, the nested walk of the first still
    // skips the listener running further up and ends the outer walk.
    CMTEventProvider other;
    CFunctionCommand relay([&] { event.Notify(); });
    CFunctionCommand d(
        [&]
        {
            log += 'D';
            other.Notify();
        });
    other.AddListener(&relay);
    event.RemoveAllOf(&c);
    event.AddListener(&d);
    event.AddListener(&c);
    fired = false;
    log.clear();
    event.Notify();
    EXPECT_EQ(log, "ADAC");
}

TEST(ThreadSafeEventOnOneThread, ListenerMayDestroyTheProviderFromANestedNotification)
{
    std::string log;
    auto* event = new CMTEventProvider;
    CFunctionCommand a = Logger(log, 'A');
    CFunctionCommand nested(
        [&]
        {
            log += 'N';
            event->Notify();
        });
    CFunctionCommand destroying(
        [&]
        {
            log += 'X';
            delete event;
        });
    event->AddListener(&a);
    event->AddListener(&nested);
    event->AddListener(&destroying);
    event->AddListener(&a);
    event->Notify();
    EXPECT_EQ(log, "ANAX") << "both walks stopped with the provider";
}

TEST(ThreadSafeEventAcrossThreads, NotifyDoesNotAllocate)
{
    CMTEventProvider event;
    CCountingCommand counting;
    CFunctionCommand nested([&] { event.Notify(); });
    event.AddListener(&counting);
    event.AddListener(&nested);
    event.AddListener(&counting);
    EXPECT_EQ(TestSupport::CAllocationCounter::CountDuring([&] { event.Notify(); }), 0u);
    EXPECT_EQ(counting.Runs(), 3) << "the nested walk ran both entries and ended the outer walk";
}

thread_local bool t_holder = false;

// The audio side keeps firing while a connect made on a third thread waits
// for a listener that a GUI thread holds open: the notifier reaches the new
// listener while the connect has provably not returned. A notification that
// waited for the connect or for the held listener could never get there.
TEST(ThreadSafeEventAcrossThreads, NotifyNeverWaitsForAConnectThatWaitsForARunningListener)
{
    CMTEventProvider event;
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    CFunctionCommand hold(
        [&]
        {
            if (t_holder)
            {
                holding = true;
                holding.notify_all();
                release.wait(false);
            }
        });
    event.Connect(&hold);
    std::thread gui(
        [&]
        {
            t_holder = true;
            event.Notify();
        });
    holding.wait(false);

    CCountingCommand late;
    std::atomic<bool> connected{false};
    std::thread connector(
        [&]
        {
            event.Connect(&late);
            connected = true;
        });
    std::atomic<bool> connectPendingWhenReached{false};
    std::promise<void> audioDone;
    std::thread audio(
        [&]
        {
            while (late.Runs() == 0)
            {
                event.Notify();
            }
            connectPendingWhenReached = !connected;
            audioDone.set_value();
        });

    // Only a guard against a notifier that hangs: the test itself is ordered.
    const bool reached =
        audioDone.get_future().wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    EXPECT_TRUE(reached) << "the notifier was blocked";
    EXPECT_TRUE(connectPendingWhenReached);
    EXPECT_FALSE(connected) << "a connect waits for a notification running on another thread";
    release = true;
    release.notify_all();
    gui.join();
    connector.join();
    audio.join();
    EXPECT_TRUE(connected);
}

// A probe connected for a while: it records any call made after its removal
// returned.
class CProbe : public Core::ICommand
{
public:
    explicit CProbe(std::atomic<int>& lateCalls) : m_lateCalls(lateCalls) {}
    void Execute() override
    {
        if (m_removed)
        {
            ++m_lateCalls;
        }
    }
    void MarkRemoved() { m_removed = true; }

private:
    std::atomic<int>& m_lateCalls;
    std::atomic<bool> m_removed{false};
};

// Run under TSan and ASan: an audio-style thread fires without pause (with a
// listener that fires again from inside) while a GUI thread connects probes
// and listeners that remove themselves or a probe during its own
// notifications, then deletes them. A removal made inside a notification does
// not wait for the audio thread; once a removal made outside one returned, the
// removed listener never runs again.
TEST(ThreadSafeEventAcrossThreads, AudioNotifierKeepsFiringWhileAnotherThreadChangesTheListeners)
{
    CMTEventProvider event;
    CCountingCommand audioRuns;
    CFunctionCommand nested([&] { event.Notify(); });
    event.Connect(&audioRuns);
    event.Connect(&nested);
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            while (!done)
            {
                event.Notify();
            }
        });

    std::atomic<int> lateCalls{0};
    thread_local bool onGui = false;
    onGui = true;
    for (int i = 0; i < 5000; ++i)
    {
        auto* probe = new CProbe(lateCalls);
        Core::ICommand* self = nullptr;
        CFunctionCommand selfRemoving(
            [&]
            {
                if (onGui)
                {
                    event.RemoveListener(self, false);
                }
            });
        self = &selfRemoving;
        CFunctionCommand removingTheProbe(
            [&]
            {
                if (onGui)
                {
                    event.RemoveAllOf(probe);
                }
            });
        event.Connect(probe);
        event.Connect(&selfRemoving);
        event.Connect(&removingTheProbe);
        event.Notify();
        event.RemoveAllOf(probe);
        probe->MarkRemoved();
        event.RemoveAllOf(&removingTheProbe);
        event.RemoveAllOf(&selfRemoving);
        Core::ICommand* owned = probe;
        event.RemoveListener(owned, true);
    }
    done = true;
    audio.join();
    EXPECT_EQ(lateCalls, 0);
    EXPECT_GT(audioRuns.Runs(), 0);
}

// Two threads each fire the provider, and each one's listener, once both are
// inside their notifications, connects or removes a listener. Neither waits
// for the other's notification, so both end.
TEST(ThreadSafeEventAcrossThreads, WritersInsideNotificationsOnTwoThreadsDoNotWaitForEachOther)
{
    struct Scenario
    {
        CMTEventProvider event;
        CCountingCommand removed;
        CCountingCommand added;
        std::atomic<int> inside{0};
    };
    // Left behind on purpose when the threads hang, so that they never reach
    // freed memory before the process ends.
    auto* scenario = new Scenario;
    thread_local int t_side = -1;
    CFunctionCommand writer(
        [scenario]
        {
            if (t_side < 0)
            {
                return;
            }
            ++scenario->inside;
            while (scenario->inside.load() < 2)
            {
                std::this_thread::yield();
            }
            if (t_side == 0)
            {
                scenario->event.AddListener(&scenario->added);
            }
            else
            {
                scenario->event.RemoveAllOf(&scenario->removed);
            }
        });
    scenario->event.Connect(&scenario->removed);
    scenario->event.Connect(&writer);
    std::thread threads[2];
    std::promise<void> ended[2];
    for (int side = 0; side < 2; ++side)
    {
        threads[side] = std::thread(
            [scenario, side, &ended]
            {
                t_side = side;
                scenario->event.Notify();
                t_side = -1;
                ended[side].set_value();
            });
    }
    for (int side = 0; side < 2; ++side)
    {
        if (ended[side].get_future().wait_for(std::chrono::seconds(120)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the two notifications wait for each other";
            std::abort();
        }
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // The listener removed inside a notification is gone for every thread once
    // a removal outside one returned.
    scenario->event.RemoveAllOf(&scenario->removed);
    const int removedRuns = scenario->removed.Runs();
    scenario->event.Notify();
    EXPECT_EQ(removedRuns, scenario->removed.Runs());
    EXPECT_GE(scenario->added.Runs(), 1);
    delete scenario;
}

// Thread A's listener removes, with deletion, a listener that thread B is
// running at that moment. The listener outlives B's call and is deleted with
// the retired list it was in: by a later writer or by the provider's
// destructor, never by B's walk. Run under ASan and TSan.
TEST(ThreadSafeEventAcrossThreads, OwnedListenerRemovedInsideANotificationOutlivesAnotherThreadsCall)
{
    enum class Freer
    {
        LaterWriter,
        Destructor
    };
    thread_local int t_side = -1;
    // Holds B inside its call until A's removal returned, then touches itself.
    class CHeldListener : public Core::ICommand
    {
    public:
        CHeldListener(std::latch& running, std::latch& removed, std::atomic<bool>& destroyed)
            : m_running(running), m_removed(removed), m_destroyed(destroyed)
        {
        }
        ~CHeldListener() override { m_destroyed = true; }
        void Execute() override
        {
            if (t_side != 1)
            {
                return;
            }
            m_running.count_down();
            m_removed.wait();
            ++m_runs;
        }

    private:
        std::latch& m_running;
        std::latch& m_removed;
        std::atomic<bool>& m_destroyed;
        int m_runs = 0;
    };
    for (const Freer freer : {Freer::LaterWriter, Freer::Destructor})
    {
        SCOPED_TRACE(freer == Freer::LaterWriter ? "freed by a later writer" : "freed by the destructor");
        std::latch running(1);
        std::latch removed(1);
        std::atomic<bool> destroyed{false};
        auto event = std::make_unique<CMTEventProvider>();
        Core::ICommand* held = new CHeldListener(running, removed, destroyed);
        CFunctionCommand remover(
            [&]
            {
                if (t_side != 0)
                {
                    return;
                }
                running.wait();
                event->RemoveListener(held, true);
                EXPECT_EQ(held, nullptr);
                EXPECT_FALSE(destroyed) << "deleted while another thread runs it";
                removed.count_down();
            });
        event->Connect(&remover);
        event->Connect(held);
        std::thread threads[2];
        for (int side = 0; side < 2; ++side)
        {
            threads[side] = std::thread(
                [&event, side]
                {
                    t_side = side;
                    event->Notify();
                    t_side = -1;
                });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_FALSE(destroyed) << "deleted by a walk that released the list";
        if (freer == Freer::LaterWriter)
        {
            event->RemoveAllOf(&remover);
            EXPECT_TRUE(destroyed);
        }
        event.reset();
        EXPECT_TRUE(destroyed);
    }
}

TEST(ThreadSafeEventAcrossThreads, ListenersConnectDisconnectAndFireFromSeveralThreads)
{
    CMTEventProvider event;
    CCountingCommand always;
    event.Connect(&always);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                {
                    CCountingCommand transient;
                    event.AddListener(&transient);
                    event.Notify();
                    event.RemoveAllOf(&transient);
                    EXPECT_GE(transient.Runs(), 1);
                }
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(always.Runs(), 800);
}
} // namespace
} // namespace Orvik::System
