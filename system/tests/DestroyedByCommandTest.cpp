#include "system/CMutexThreadInvoker.h"
#include "system/CThreadInvokerSerializer.h"
#include "system/CTimerSerializer.h"
#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CManualTimerProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// A command run by an invoker or a timer deletes that invoker or timer (a
// window closed by its own command, say): the run ends without touching it
// (run under ASan; a lock destroyed while held shows under TSan).
namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;
using TestSupport::CManualTimerProvider;

TEST(DestroyedByCommand, MutexInvokerDeletedByItsCommand)
{
    for (const bool deleteAfter : {false, true})
    {
        auto invoker = std::make_unique<CMutexThreadInvoker>();
        auto* command = new CFunctionCommand([&] { invoker.reset(); });
        EXPECT_TRUE(invoker->InvokeSync(command, deleteAfter));
        EXPECT_EQ(invoker, nullptr);
        if (!deleteAfter)
        {
            delete command;
        }
    }
}

// The batch after the deleting command is deleted unrun with the serializer.
TEST(DestroyedByCommand, InvokerSerializerDeletedInsideItsFlush)
{
    CMutexThreadInvoker target;
    auto serializer = std::make_unique<CThreadInvokerSerializer>(&target, nullptr, 0);
    serializer->Start();
    std::atomic<bool> laterDeleted{false};
    auto* later = new CCountingCommand(&laterDeleted);
    CFunctionCommand deleting([&] { serializer.reset(); });
    // Stopped, the serializer queues both commands; started again, it flushes
    // them at once through the mutex target.
    serializer->Stop();
    serializer->InvokeAsync(&deleting, false);
    serializer->InvokeAsync(later, true);
    serializer->Start();
    EXPECT_EQ(serializer, nullptr);
    EXPECT_TRUE(laterDeleted.load());
}

TEST(DestroyedByCommand, TimerSerializerDeletedByAClientTick)
{
    CManualTimerProvider provider;
    auto serializer = std::make_unique<CTimerSerializer>(&provider, true);
    CCountingCommand other;
    CFunctionCommand deleting(
        [&]
        {
            serializer->SetEnabled(false);
            serializer.reset();
        });
    serializer->StartTimer(10, &deleting);
    serializer->StartTimer(10, &other);
    provider.Tick();
    EXPECT_EQ(serializer, nullptr);
    EXPECT_EQ(other.Runs(), 0);
}
} // namespace
} // namespace Orvik::System
