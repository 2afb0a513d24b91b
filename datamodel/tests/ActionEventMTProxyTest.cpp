/*
 * Checks two proxies that carry events and action state from a source thread to a target thread. A
 * change at the source puts a post on the CTargetQueue, and nothing reaches the proxy's listeners
 * until Drain runs the posts, so most tests change the source, look at the still unchanged proxy,
 * drain and look again. Without a target the event proxy calls its listeners directly, while the
 * action proxy waits for an explicit update. Posts may outlive their proxy, which both destruction
 * tests cover.
 */
#include "datamodel/objects/CAction.h"
#include "datamodel/proxies/CConstActionMTProxy.h"
#include "datamodel/proxies/CEventProviderMTProxy.h"
#include "datamodel/tests/NotificationCounter.h"
#include "datamodel/tests/ProxyTestSupport.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/coreutilities/CCallbackHelper.h"
#include "system/CMTEventProvider.h"
#include "system/CMutexThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CallCommand;
using Orvik::DataModel::Testing::CTargetQueue;
using Orvik::DataModel::Testing::NotificationCounter;

TEST(EventProviderMTProxy, WithoutTargetListenersRunOnTheFiringThread)
{
    Orvik::System::CMTEventProvider source;
    Orvik::System::CMutexThreadInvoker invoker;
    CEventProviderMTProxy proxy(&source, nullptr, &invoker);
    std::thread::id ranOn;
    CallCommand listener([&] { ranOn = std::this_thread::get_id(); });
    proxy.Connect(&listener);
    std::thread firing([&] { source.Notify(); });
    // The id is read before join, because a joined std::thread reports the id that stands for no
    // thread.
    const std::thread::id firingId = firing.get_id();
    firing.join();
    EXPECT_EQ(ranOn, firingId);
    proxy.RemoveAllOf(&listener);
}

TEST(EventProviderMTProxy, PostsEveryEventUnlessFiredOnTheTargetThread)
{
    Orvik::Core::CEventProvider source;
    Orvik::System::CMutexThreadInvoker invoker;
    CTargetQueue target;
    CEventProviderMTProxy proxy(&source, &target, &invoker);
    NotificationCounter counter(proxy);

    // Events are not merged: three notifications give three posts, and the count goes from 0 to 3
    // only in Drain.
    source.Notify();
    source.Notify();
    source.Notify();
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(target.Drain(), 3);
    EXPECT_EQ(counter.count, 3);

    // With the queue reporting the current thread as the target, the listener runs inside Notify,
    // so the count is 4 at once and nothing is queued.
    target.current = true;
    source.Notify();
    EXPECT_EQ(counter.count, 4);
    EXPECT_EQ(target.Queued(), 0u);
}

TEST(EventProviderMTProxy, DestroyedWithPostsQueuedLeavesThemHarmless)
{
    Orvik::Core::CEventProvider source;
    Orvik::System::CMutexThreadInvoker invoker;
    CTargetQueue target;
    auto proxy = std::make_unique<CEventProviderMTProxy>(&source, &target, &invoker);
    source.Notify();
    source.Notify();
    proxy.reset();
    // Drain still runs both posts although the proxy is gone, so a post must not reach into a
    // destroyed proxy. The later Notify queues nothing, which shows that the destructor also left
    // the source's event.
    EXPECT_EQ(target.Drain(), 2);
    source.Notify();
    EXPECT_EQ(target.Queued(), 0u);
}

// An action on the source thread with a mutex invoker for it.
struct ActionSource
{
    explicit ActionSource(std::function<void()> run = [] {})
        : command(std::move(run)), action(&command, false)
    {
        action.GetActionInfo().SetName("Reset");
    }
    // The command is declared before the action because members are built in this order and the
    // action receives its address. A test changes the behaviour by assigning to the command, which
    // keeps that address valid.
    CallCommand command;
    CAction action;
    Orvik::System::CMutexThreadInvoker invoker;
};

TEST(ActionMTProxy, ReadsTheSourceStateWhenItConnects)
{
    ActionSource source;
    // Disabled before the proxy exists, so the proxy can know it only by reading the state on
    // construction; nothing is drained here.
    source.action.SetEnabled(false);
    CTargetQueue target;
    CConstActionMTProxy proxy(&source.action, &target, &source.invoker);
    EXPECT_FALSE(proxy.IsEnabled());
    EXPECT_STREQ(proxy.GetInfo().GetName(), "Reset");
    EXPECT_EQ(proxy.GetInfo().GetIcon(), nullptr);
    int runs = 0;
    source.command = CallCommand([&] { ++runs; });
    proxy.Execute();
    EXPECT_EQ(runs, 0);
}

TEST(ActionMTProxy, CreatedWhileTheSourceExecutesFollowsItsEnd)
{
    CTargetQueue target;
    std::unique_ptr<ActionSource> source;
    // Declared after the source so that it is destroyed first, while the action and the invoker it
    // was given still exist.
    std::unique_ptr<CConstActionMTProxy> proxy;
    source = std::make_unique<ActionSource>(
        [&]
        {
            proxy = std::make_unique<CConstActionMTProxy>(&source->action, &target, &source->invoker);
            EXPECT_TRUE(proxy->IsExecuting());
        });
    source->action.Execute();
    // The counter connects after Execute has returned, so the single change it sees is the end of
    // the execution, applied by Drain.
    NotificationCounter changes(proxy->GetExecutingChangedEvent());
    target.Drain();
    EXPECT_FALSE(proxy->IsExecuting());
    EXPECT_EQ(changes.count, 1);
}

TEST(ActionMTProxy, ExecuteFiresTwiceWhateverTheSourceFires)
{
    ActionSource source;
    CTargetQueue target;
    CConstActionMTProxy proxy(&source.action, &target, &source.invoker);
    std::vector<bool> states;
    CallCommand recorder([&] { states.push_back(proxy.IsExecuting()); });
    const Orvik::CoreUtilities::CCallbackHelper helper(proxy.GetExecutingChangedEvent(), &recorder);
    int runs = 0;
    source.command = CallCommand([&] { ++runs; });

    proxy.Execute();
    target.Drain();
    EXPECT_EQ(runs, 1);
    // The source announces its own start and end for this same execution, yet the listener sees
    // one true and one false. An execution begun at the source adds the second pair below.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    source.action.Execute();
    target.Drain();
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
}

TEST(ActionMTProxy, EnableAndDescriptionChangesArriveThroughUpdates)
{
    ActionSource source;
    CTargetQueue target;
    CConstActionMTProxy proxy(&source.action, &target, &source.invoker);
    NotificationCounter enables(proxy.GetEnableChangedEvent());
    NotificationCounter infos(proxy.GetInfo().GetEventProvider());

    // Both switches happen before the drain, so the posts find the source enabled, as the proxy
    // already has it, and no event fires.
    source.action.SetEnabled(false);
    source.action.SetEnabled(true);
    target.Drain();
    EXPECT_EQ(enables.count, 0);

    source.action.SetEnabled(false);
    source.action.GetActionInfo().SetName("Clear");
    EXPECT_TRUE(proxy.IsEnabled());
    target.Drain();
    EXPECT_FALSE(proxy.IsEnabled());
    EXPECT_EQ(enables.count, 1);
    EXPECT_EQ(infos.count, 1);
    EXPECT_STREQ(proxy.GetInfo().GetName(), "Clear");

    // While updates are off, a drained post leaves the old state in place. After they are turned
    // on again, UpdateProxyValue fetches what was missed.
    proxy.SetUpdateEnabled(false);
    source.action.SetEnabled(true);
    target.Drain();
    EXPECT_FALSE(proxy.IsEnabled());
    proxy.SetUpdateEnabled(true);
    proxy.UpdateProxyValue();
    EXPECT_TRUE(proxy.IsEnabled());
}

TEST(ActionMTProxy, WithoutTargetOnlyExplicitUpdatesApplyChanges)
{
    ActionSource source;
    CConstActionMTProxy proxy(&source.action, nullptr, &source.invoker);
    NotificationCounter executing(proxy.GetExecutingChangedEvent());
    source.action.Execute();
    // With no queue to post to, a whole execution at the source passes without an event from the
    // proxy, and the enabled state stays old until UpdateProxyValue.
    EXPECT_EQ(executing.count, 0);
    source.action.SetEnabled(false);
    EXPECT_TRUE(proxy.IsEnabled());
    proxy.UpdateProxyValue();
    EXPECT_FALSE(proxy.IsEnabled());
}

TEST(ActionMTProxy, DestroyedWithPostsQueuedLeavesThemHarmless)
{
    ActionSource source;
    CTargetQueue target;
    auto proxy = std::make_unique<CConstActionMTProxy>(&source.action, &target, &source.invoker);
    source.action.Execute();
    source.action.SetEnabled(false);
    source.action.GetActionInfo().SetName("Gone");
    // Two posts come from the start and end of the execution, one from the enable change and one
    // from the new name.
    EXPECT_EQ(target.Queued(), 4u);
    proxy.reset();
    EXPECT_EQ(target.Drain(), 4);
}
} // namespace
