/*
 * Checks a proxy that shows an object's name, description and metadata to another thread. A change
 * in the source posts an announcement to the target queue, listeners of the proxy hear it when the
 * queue is drained, and reads fetch the current texts. The mutex invoker is passed to every proxy
 * and has to outlive it.
 */
#include "datamodel/CObjectInfo.h"
#include "datamodel/proxies/CConstObjectInfoProxy.h"
#include "datamodel/tests/NotificationCounter.h"
#include "datamodel/tests/ProxyTestSupport.h"

#include "system/CMutexThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Orvik::DataModel::CObjectInfo;
using Orvik::DataModel::Objects::CConstObjectInfoProxy;
using Orvik::DataModel::Testing::CTargetQueue;
using Orvik::DataModel::Testing::NotificationCounter;

TEST(ConstObjectInfoProxy, RenamesAreAnnouncedOnTheTargetThreadAndPulledOnRead)
{
    CObjectInfo source("Gain", "Output gain");
    Orvik::System::CMutexThreadInvoker invoker;
    CTargetQueue target;
    CConstObjectInfoProxy proxy(&source, &target, &invoker);
    NotificationCounter changes(proxy.GetEventProvider());
    EXPECT_STREQ(proxy.GetName(), "Gain");
    EXPECT_STREQ(proxy.GetDescription(), "Output gain");

    source.SetName("Level");
    EXPECT_EQ(changes.count, 0);
    target.Drain();
    EXPECT_EQ(changes.count, 1);
    // Nobody has read the proxy since the first rename, yet the second one is announced too.
    source.SetName("Volume");
    target.Drain();
    EXPECT_EQ(changes.count, 2);
    EXPECT_STREQ(proxy.GetName(), "Volume");
    EXPECT_EQ(proxy.GetMetaData(), source.GetMetaData());
}

// With a null target there is no queue to drain: the listener is called before SetDescription
// returns.
TEST(ConstObjectInfoProxy, WithoutTargetAnnouncesAtOnce)
{
    CObjectInfo source("Gain");
    Orvik::System::CMutexThreadInvoker invoker;
    CConstObjectInfoProxy proxy(&source, nullptr, &invoker);
    NotificationCounter changes(proxy.GetEventProvider());
    source.SetDescription("changed");
    EXPECT_EQ(changes.count, 1);
    EXPECT_STREQ(proxy.GetDescription(), "changed");
}

// Each rename queues its own post. Both are still in the queue when the proxy goes, and draining
// runs them without touching the dead proxy.
TEST(ConstObjectInfoProxy, DestroyedWithPostsQueuedLeavesThemHarmless)
{
    CObjectInfo source("Gain");
    Orvik::System::CMutexThreadInvoker invoker;
    CTargetQueue target;
    auto proxy = std::make_unique<CConstObjectInfoProxy>(&source, &target, &invoker);
    source.SetName("Level");
    source.SetName("Volume");
    proxy.reset();
    EXPECT_EQ(target.Drain(), 2);
}
} // namespace
