/*
 * Exercises CHostThreadInvoker with a command that counts its runs and its deletion. Without a
 * registered drain a call is refused. With one, a command posted from another thread waits until
 * the registering thread calls Drain, while a synchronous call made on that thread runs in place.
 * The tests that register a drain also unregister it before the invoker goes out of scope.
 */
#include "plugin/CHostThreadInvoker.h"

#include "foundation/core/ICommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Orvik::Audio::Plugin::CHostThreadInvoker;

// Counts its runs and its deletion.
class CCountingCommand : public Orvik::Core::ICommand
{
public:
    CCountingCommand(std::atomic<int>& runs, std::atomic<int>& deletions)
        : m_runs(runs), m_deletions(deletions)
    {
    }
    ~CCountingCommand() override { ++m_deletions; }
    void Execute() override { ++m_runs; }

private:
    // References, because the counts are read after the command has been deleted.
    std::atomic<int>& m_runs;
    std::atomic<int>& m_deletions;
};

TEST(HostThreadInvoker, WithoutADrainEveryInvocationIsRefused)
{
    CHostThreadInvoker invoker;
    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
    // An owned command is deleted by the refusal: the caller must not reuse it.
    EXPECT_FALSE(invoker.InvokeAsync(new CCountingCommand(runs, deletions), true));
    EXPECT_EQ(deletions.load(), 1);
    // Passing false keeps ownership with the caller, so a command on the stack can be handed over.
    CCountingCommand kept(runs, deletions);
    EXPECT_FALSE(invoker.InvokeSync(&kept, false));
    EXPECT_FALSE(invoker.IsCurrentThread());
    EXPECT_EQ(runs.load(), 0);
}

TEST(HostThreadInvoker, PostsFromOtherThreadsRunAtTheNextDrain)
{
    CHostThreadInvoker invoker;
    invoker.RegisterDrain();
    EXPECT_TRUE(invoker.IsCurrentThread());
    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
    std::thread(
        [&]
        {
            EXPECT_FALSE(invoker.IsCurrentThread());
            EXPECT_TRUE(invoker.InvokeAsync(new CCountingCommand(runs, deletions), true));
        })
        .join();
    // The posting thread has already been joined, so a zero here shows that the post only queued
    // the command.
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(invoker.Drain(), 1);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(deletions.load(), 1);
    // A synchronous call on the drain thread runs at once.
    CCountingCommand local(runs, deletions);
    EXPECT_TRUE(invoker.InvokeSync(&local, false));
    EXPECT_EQ(runs.load(), 2);
    invoker.UnregisterDrain();
}

TEST(HostThreadInvoker, ASynchronousCallerWaitsForTheDrain)
{
    CHostThreadInvoker invoker;
    invoker.RegisterDrain();
    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
    std::atomic<bool> result{false};
    std::thread caller([&] { result = invoker.InvokeSync(new CCountingCommand(runs, deletions), true); });
    // The caller thread may not have posted yet, so an empty drain is retried until one command
    // has run.
    while (invoker.Drain() == 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    caller.join();
    EXPECT_TRUE(result.load());
    EXPECT_EQ(runs.load(), 1);

    invoker.UnregisterDrain();
    EXPECT_EQ(deletions.load(), 1);
}
} // namespace
