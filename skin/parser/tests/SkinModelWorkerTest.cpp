/*
 * Exercises a skin model that lives on the message loop of its own thread: when it is enabled and
 * disabled, and in which order thread, links, timers and model go. Listeners attached to the model
 * or its timers hand what they saw back to the test's thread through a mutex, a condition variable
 * or atomics. The usual order is to attach the listener, start the loop, post the enable, wait for
 * the first change and then disconnect. Some tests leave steps out, to cover a worker that goes
 * before its loop or its enable has run.
 */
#include "skin/parser/skinmodel/CWorkerSkinModel.h"
#include "skin/parser/tests/SkinModelTestSupport.h"

#include "foundation/core/ICommand.h"
#include "system/ITimerProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Orvik::AppEngine
{
namespace
{
// Runs a function; deleted by whoever runs it.
class CFunctionCommand : public Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
    void Execute() override { m_function(); }

private:
    std::function<void()> m_function;
};

// Records on which thread the model's enabled state last changed and lets
// the test wait for a number of changes.
class CEnableWatch : public Core::ICommand
{
public:
    // The watch registers its own address and its destructor takes it out again through the model,
    // so a watch has to go before its model. A local one does so by being declared after the
    // worker.
    explicit CEnableWatch(CSkinModel& model) : m_model(model)
    {
        model.GetEnableChangedEvent().AddListener(this);
    }
    ~CEnableWatch() override { m_model.GetEnableChangedEvent().RemoveAllOf(this); }
    void Execute() override
    {
        std::lock_guard lock(m_mutex);
        ++m_changes;
        m_thread = std::this_thread::get_id();
        // Copied under the same lock as the thread id, so the test reads a matching snapshot
        // without asking the model from another thread.
        m_enabled = m_model.IsEnabled();
        m_changed.notify_all();
    }
    bool WaitFor(int changes)
    {
        std::unique_lock lock(m_mutex);
        // Comparing with >= counts a change that came before the call, so a fast loop is not
        // missed. The 120 seconds turn a change that does not come into false instead of a hang.
        return m_changed.wait_for(lock, std::chrono::seconds(120), [&] { return m_changes >= changes; });
    }
    std::thread::id Thread()
    {
        std::lock_guard lock(m_mutex);
        return m_thread;
    }
    bool Enabled()
    {
        std::lock_guard lock(m_mutex);
        return m_enabled;
    }
    int Changes()
    {
        std::lock_guard lock(m_mutex);
        return m_changes;
    }

private:
    CSkinModel& m_model;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_changes = 0;
    std::thread::id m_thread;
    bool m_enabled = false;
};

TEST(SkinModelWorker, IsEnabledAndDisabledOnItsLoopsThread)
{
    CWorkerSkinModel worker;
    CEnableWatch watch(worker.GetModel());
    ASSERT_TRUE(worker.GetMessageLoop().Start(-1.0f));
    worker.PostEnable();
    ASSERT_TRUE(watch.WaitFor(1));
    EXPECT_TRUE(watch.Enabled());
    EXPECT_NE(watch.Thread(), std::this_thread::get_id());
    const std::thread::id loopThread = watch.Thread();

    worker.Disconnect();
    // The two changes are the enable and the disable. They are read without a wait, so the second
    // has to happen before Disconnect returns.
    EXPECT_EQ(watch.Changes(), 2) << "Disconnect returns once the model is disabled";
    EXPECT_FALSE(watch.Enabled());
    EXPECT_EQ(watch.Thread(), loopThread);
    EXPECT_FALSE(worker.GetMessageLoop().IsThreadRunning()) << "and once its thread has ended";
    // Calls into the model still reach it, on the calling thread.
    std::thread::id ranOn;
    EXPECT_TRUE(worker.GetModel().GetThreadInvoker()->InvokeSync(
        new CFunctionCommand([&] { ranOn = std::this_thread::get_id(); }), true));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(SkinModelWorker, DisconnectFromTheLoopsThreadRunsAtOnce)
{
    CWorkerSkinModel worker;
    CEnableWatch watch(worker.GetModel());
    ASSERT_TRUE(worker.GetMessageLoop().Start(-1.0f));
    worker.PostEnable();
    ASSERT_TRUE(watch.WaitFor(1));
    std::atomic<bool> disabledInside{false};
    worker.GetMessageLoop().InvokeSync(new CFunctionCommand(
                                           [&]
                                           {
                                               // The loop is busy with this very command, so a
                                               // Disconnect that queued its work and waited for the
                                               // loop would wait for itself.
                                               worker.Disconnect();
                                               disabledInside = !worker.GetModel().IsEnabled();
                                           }),
                                       true);
    EXPECT_TRUE(disabledInside);
}

TEST(SkinModelWorker, LinksArePausedByDisconnectAndTheThreadStopsBeforeTheModelGoes)
{
    Testing::CCallLog calls;
    auto* worker = new CWorkerSkinModel();
    // The model is still disabled here, which gives the first pause in the expected log; the
    // enable gives the resume and Disconnect the second pause.
    worker->GetModel().AddLink(new Testing::CLoggingLink(calls, "link"), 1);
    CEnableWatch* watch = new CEnableWatch(worker->GetModel());
    ASSERT_TRUE(worker->GetMessageLoop().Start(-1.0f));
    worker->PostEnable();
    ASSERT_TRUE(watch->WaitFor(1));
    worker->Disconnect();
    // The watch's destructor still calls the model, so it goes before the worker that owns the
    // model.
    delete watch;
    delete worker;
    EXPECT_EQ(calls, (Testing::CCallLog{"link.pause", "link.resume", "link.pause", "link.disconnect",
                                        "link.deleted"}));
}

TEST(SkinModelWorker, DestroyedWithItsEnableQueuedNeverRunsIt)
{
    int enables = 0;
    {
        CWorkerSkinModel worker;
        Testing::CCountingCommand counter;
        worker.GetModel().GetEnableChangedEvent().AddListener(&counter);
        worker.PostEnable();
        // The loop was not started, so a count of 0 shows that PostEnable does not enable the
        // model on the calling thread.
        enables = counter.count;
        worker.GetModel().GetEnableChangedEvent().RemoveAllOf(&counter);
    }
    EXPECT_EQ(enables, 0);
}

TEST(SkinModelWorker, DestroyedOnItsOwnThreadWithItsEnableQueued)
{
    auto* worker = new CWorkerSkinModel();
    ASSERT_TRUE(worker->GetMessageLoop().Start(-1.0f));
    std::mutex mutex;
    std::condition_variable done;
    bool destroyed = false;
    worker->GetMessageLoop().InvokeAsync(new CFunctionCommand(
                                             [&, worker]
                                             {
                                                 worker->PostEnable();
                                                 // Deletes the worker from inside a command of its
                                                 // own loop. What follows touches the test's locals,
                                                 // reached by reference, and no longer the worker.
                                                 delete worker;
                                                 std::lock_guard lock(mutex);
                                                 destroyed = true;
                                                 // Notifying under the lock keeps the test from
                                                 // returning, and so destroying the condition
                                                 // variable, while it is still in use.
                                                 done.notify_all();
                                             }),
                                         true);
    std::unique_lock lock(mutex);
    EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(120), [&] { return destroyed; }));
}

// Counts ticks and remembers whether the model was enabled at each one.
class CTickWatch : public Core::ICommand
{
public:
    explicit CTickWatch(CSkinModel& model) : m_model(model) {}
    void Execute() override
    {
        if (!m_model.IsEnabled())
        {
            // Counted before m_ticks, so once WaitFor has seen the third tick, a disabled one
            // among those three is already in this counter.
            ++m_ticksWhileDisabled;
        }
        ++m_ticks;
    }
    bool WaitFor(int ticks) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (m_ticks.load() < ticks && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m_ticks.load() >= ticks;
    }
    int Ticks() const { return m_ticks.load(); }
    int TicksWhileDisabled() const { return m_ticksWhileDisabled.load(); }

private:
    CSkinModel& m_model;
    std::atomic<int> m_ticks{0};
    std::atomic<int> m_ticksWhileDisabled{0};
};

TEST(SkinModelWorker, TimersStartedDuringTheBuildWaitForTheEnable)
{
    CWorkerSkinModel worker;
    ASSERT_TRUE(worker.GetMessageLoop().Start(-1.0f));
    CTickWatch held(worker.GetModel());
    CTickWatch stopped(worker.GetModel());
    System::ITimerProvider* timers = worker.GetModel().GetTimerProvider();
    ASSERT_TRUE(timers->StartTimer(1, &held));
    ASSERT_TRUE(timers->StartTimer(1, &stopped));
    // Two timers were started before the enable and one is stopped again, so one stays held, and
    // this one must not tick after the enable either.
    timers->StopTimer(&stopped, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(held.Ticks(), 0);
    EXPECT_EQ(worker.GetHeldTimerCount(), 1U);

    worker.PostEnable();
    EXPECT_TRUE(held.WaitFor(3));
    EXPECT_EQ(held.TicksWhileDisabled(), 0);
    EXPECT_EQ(worker.GetHeldTimerCount(), 0U);
    // Stopped on the loop's thread, so no tick of this watch can be half way through when
    // InvokeSync returns.
    worker.GetMessageLoop().InvokeSync(new CFunctionCommand([&] { timers->StopTimer(&held, false); }), true);
    worker.Disconnect();
    EXPECT_EQ(stopped.Ticks(), 0);
}

TEST(SkinModelWorker, NeverStartedIsDisabledAtOnceAndDestroyedWithoutWaiting)
{
    CWorkerSkinModel worker;
    // Enabled directly on the test's thread. With no loop thread to hand the disabling to,
    // Disconnect must do it itself before it returns.
    worker.GetModel().SetEnabled(true);
    worker.Disconnect();
    EXPECT_FALSE(worker.GetModel().IsEnabled());
}
} // namespace
} // namespace Orvik::AppEngine
