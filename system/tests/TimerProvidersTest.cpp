/*
 * Checks that StartTimer refuses a null command on each listed timer provider, calling them all
 * through ITimerProvider.
 */
#include "system/CMessageLoop.h"
#include "system/CThreadedTimer.h"
#include "system/CTimerSerializer.h"
#include "system/CTimerWithThreadSynchronization.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

namespace Orvik::System
{
namespace
{
using TestSupport::CManualTimerProvider;
using TestSupport::CQueueThreadInvoker;

TEST(TimerProviders, EveryProviderRefusesANullCommand)
{
    CQueueThreadInvoker target;
    CManualTimerProvider manual;
    CMessageLoop loop;
    // This serializer and the synchronizing timer below are built on manual, so a null command
    // passed down by either would show in its timer count. Both are declared after manual and
    // therefore destroyed before it.
    CTimerSerializer serializer(&manual, true);
    CTimerWithThreadSynchronization synchronizing(&manual, &target);
    CThreadedTimer threaded(&target, false);
    ITimerProvider* const providers[] = {
        &loop, &loop.GetTimerSerializer(), &serializer, &synchronizing, &threaded, &manual};
    int index = 0;
    for (ITimerProvider* provider : providers)
    {
        EXPECT_FALSE(provider->StartTimer(10, nullptr)) << index++;
    }
    EXPECT_EQ(manual.TimerCount(), 0u) << "nothing reached the underlying timer";
}
} // namespace
} // namespace Orvik::System
