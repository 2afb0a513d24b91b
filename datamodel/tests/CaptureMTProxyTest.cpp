/*
 * Exercises proxies that show a capture object living on one thread to code on another. Source
 * changes are either posted to a target invoker and delivered when its queue is drained, or, with
 * a null target invoker, picked up when the proxy is read. Writes and gestures made through the
 * proxy go to the source by way of the source's invoker. The tests use a hand-drained queue as
 * target, which lets them look at the state before and after delivery and count the posts. A proxy
 * has to be destroyed before its source.
 */
#include "datamodel/objects/CMTCaptureCurve.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/objects/CMTCaptureString.h"
#include "datamodel/proxies/CaptureObjectMTProxies.h"
#include "datamodel/tests/NotificationCounter.h"
#include "datamodel/tests/ProxyTestSupport.h"

#include "foundation/coreutilities/CCallbackHelper.h"
#include "math/CConstantFunction.h"
#include "system/CCriticalSection.h"
#include "system/CMessageLoopThread.h"
#include "system/CMutexThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CallCommand;
using Orvik::DataModel::Testing::NotificationCounter;
using Orvik::DataModel::Testing::RunOn;
using Orvik::TestSupport::CQueueThreadInvoker;

// GetValueAsText leaves the text to the caller; the array form of unique_ptr releases it with
// delete[].
std::unique_ptr<char[]> OwnedText(char* text)
{
    return std::unique_ptr<char[]>(text);
}

// A parameter source in [0, 1] with a mutex invoker for its thread.
struct ParamSource
{
    // The maximum of 1 matters to the clamping test and the name to the description test. The
    // capture object is built without a lock of its own.
    ParamSource()
    {
        capture.GetWritableInfo().SetMax(1.0);
        capture.GetWritableInfo().SetName("Gain");
    }
    CMTCaptureParam capture;
    Orvik::System::CMutexThreadInvoker invoker;
};

TEST(CaptureMTProxy, PullModeFiresOncePerReadAndNotOnReentrantReads)
{
    ParamSource source;
    CCaptureParamMTProxy proxy(&source.capture, nullptr, &source.invoker);
    std::vector<double> seen;
    // The listener reads the proxy from inside its own event. If such a read fired again, the
    // calls would not end; seen would show any extra event.
    CallCommand reader([&] { seen.push_back(proxy.GetValue()); });
    const Orvik::CoreUtilities::CCallbackHelper helper(proxy.GetValueChangedEvent(), &reader);

    EXPECT_EQ(proxy.GetValue(), 0.0);
    EXPECT_TRUE(seen.empty());
    source.capture.SetValue(0.25);
    source.capture.SetValue(0.5);
    EXPECT_EQ(proxy.GetValue(), 0.5);
    // Two source changes before one read are merged: the 0.25 is not reported, and the second read
    // finds nothing new.
    EXPECT_EQ(seen, std::vector<double>{0.5});
    EXPECT_EQ(proxy.GetValue(), 0.5);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(CaptureMTProxy, BurstOnARealSourceThreadGivesOneEventWithTheLastValue)
{
    Orvik::System::CMessageLoopThread sourceThread;
    auto capture = std::make_unique<CMTCaptureParam>();
    // Once the proxy's source thread is running, the parameter is described, written and finally
    // destroyed on it, not on the test's thread.
    RunOn(sourceThread, [&] { capture->GetWritableInfo().SetMax(100.0); });
    CQueueThreadInvoker target;
    {
        CConstCaptureParamMTProxy proxy(capture.get(), &target, &sourceThread);
        std::vector<double> seen;
        CallCommand reader([&] { seen.push_back(proxy.GetValue()); });
        const Orvik::CoreUtilities::CCallbackHelper helper(proxy.GetValueChangedEvent(), &reader);

        std::thread writer(
            [&]
            {
                RunOn(sourceThread,
                      [&]
                      {
                          for (int i = 1; i <= 100; ++i)
                          {
                              capture->SetValue(i);
                          }
                      });
            });
        writer.join();
        // Each of the values 1 to 100 differs from the one before, so each change posts. The
        // merging happens on delivery: the first post handled brings the proxy to 100 and the
        // other 99 find nothing to announce.
        EXPECT_EQ(target.Posts(), 100);
        target.Drain();
        EXPECT_EQ(seen, std::vector<double>{100.0});
    }
    // The inner block has ended, so the proxy is gone before its source is destroyed.
    RunOn(sourceThread, [&] { capture.reset(); });
}

TEST(CaptureMTProxy, WritesThroughARealSourceThreadWhileAnotherThreadWrites)
{
    // Writers on both threads take the owner's lock, as the model's writers do.
    Orvik::System::CCriticalSection ownerLock;
    Orvik::System::CMessageLoopThread sourceThread;
    // The lock is declared before the parameter that uses it and so outlives it.
    auto capture = std::make_unique<CMTCaptureParam>(&ownerLock);
    RunOn(sourceThread, [&] { capture->GetWritableInfo().SetMax(1000.0); });
    CQueueThreadInvoker target;
    {
        CCaptureParamMTProxy proxy(capture.get(), &target, &sourceThread);
        NotificationCounter changes(proxy.GetValueChangedEvent());
        std::thread audio(
            [&]
            {
                for (int i = 0; i < 1000; ++i)
                {
                    // Writes 500 to 509 while the proxy writes 0 to 99; both lie within the
                    // maximum of 1000 and are not clamped.
                    capture->SetValue(500 + i % 10);
                }
            });
        for (int i = 0; i < 100; ++i)
        {
            proxy.BeginCapture();
            proxy.SetValue(i);
            proxy.EndCapture();
            target.Drain();
        }
        audio.join();
        // The other writer has been joined, so 7 is the last write and the value expected below
        // does not depend on timing.
        RunOn(sourceThread, [&] { capture->SetValue(7); });
        target.Drain();
        EXPECT_EQ(proxy.GetValue(), 7.0);
        EXPECT_FALSE(proxy.IsCaptured());
        // Each of the 100 proxy writes announces itself. How many changes of the other thread add
        // to that depends on timing, so only a lower bound can be checked.
        EXPECT_GE(changes.count, 100);
    }
    RunOn(sourceThread, [&] { capture.reset(); });
}

TEST(CaptureMTProxy, GesturesThroughTheProxyPassWithoutEcho)
{
    ParamSource source;
    CQueueThreadInvoker target;
    CCaptureParamMTProxy proxy(&source.capture, &target, &source.invoker);
    NotificationCounter begins(proxy.GetBeginCaptureEvent());
    NotificationCounter ends(proxy.GetEndCaptureEvent());

    proxy.BeginCapture();
    EXPECT_TRUE(proxy.IsCaptured());
    EXPECT_TRUE(source.capture.IsCaptured());
    proxy.EndCapture();
    target.Drain();
    EXPECT_EQ(begins.count, 1);
    EXPECT_EQ(ends.count, 1);
    EXPECT_FALSE(proxy.IsCaptured());
    // The proxy fires its own events directly when it passes a gesture on. If the source's answer
    // were posted as well, the drain would count each of them twice.
    EXPECT_EQ(target.Posts(), 0);
}

TEST(CaptureMTProxy, SourceGesturesArriveThroughThePostedSynchronisation)
{
    ParamSource source;
    CQueueThreadInvoker target;
    CConstCaptureParamMTProxy proxy(&source.capture, &target, &source.invoker);
    NotificationCounter begins(proxy.GetBeginCaptureEvent());
    NotificationCounter ends(proxy.GetEndCaptureEvent());

    source.capture.BeginCapture();
    source.capture.EndCapture();
    target.Drain();
    // The posted work compares states and does not replay events: the gesture was over before the
    // queue was drained, so the proxy sees no difference.
    EXPECT_EQ(begins.count + ends.count, 0);

    source.capture.BeginCapture();
    EXPECT_FALSE(proxy.IsCaptured());
    target.Drain();
    EXPECT_EQ(begins.count, 1);
    EXPECT_TRUE(proxy.IsCaptured());

    // A proxy built in the middle of a gesture takes over the source's state at once, without
    // waiting for a post.
    CConstCaptureParamMTProxy late(&source.capture, &target, &source.invoker);
    EXPECT_TRUE(late.IsCaptured());
    source.capture.EndCapture();
    target.Drain();
}

TEST(CaptureMTProxy, ClampedWriteReadsBackClampedWithItsEcho)
{
    ParamSource source;
    CQueueThreadInvoker target;
    CCaptureParamMTProxy proxy(&source.capture, &target, &source.invoker);
    std::vector<double> seen;
    CallCommand reader([&] { seen.push_back(proxy.GetValue()); });
    const Orvik::CoreUtilities::CCallbackHelper helper(proxy.GetValueChangedEvent(), &reader);

    // 5.0 is beyond the maximum of 1.0. The proxy has to report what the source kept, not what was
    // asked for, and it does so without a post.
    proxy.SetValue(5.0);
    EXPECT_EQ(source.capture.GetValue(), 1.0);
    EXPECT_EQ(proxy.GetValue(), 1.0);
    EXPECT_STREQ(OwnedText(proxy.GetValueAsText()).get(), "1.00");
    EXPECT_EQ(seen, std::vector<double>{1.0});
    EXPECT_EQ(target.Posts(), 0);
    proxy.UpdateProxyValue();
    // The first event came with the write itself, the second with the update that follows it.
    // Writing 1.0 again changes nothing, so neither step adds a third.
    EXPECT_EQ(seen, (std::vector<double>{1.0, 1.0}));

    proxy.SetValue(1.0);
    proxy.UpdateProxyValue();
    EXPECT_EQ(seen.size(), 2u);
}

TEST(CaptureMTProxy, ChangesFromAnotherThreadDuringAPushStillPost)
{
    ParamSource source;
    bool raced = false;
    CallCommand racer(
        [&]
        {
            if (!raced)
            {
                // Set before the thread starts, because that thread's write fires this same
                // listener again; otherwise each call would start another thread.
                raced = true;
                // Joining here puts the other thread's write inside the proxy's own SetValue, at
                // the moment when the proxy must tell its own echo from a foreign change.
                std::thread([&] { source.capture.SetValue(0.25); }).join();
            }
        });
    const Orvik::CoreUtilities::CCallbackHelper helper(source.capture.GetValueChangedEvent(), &racer);
    CQueueThreadInvoker target;
    CCaptureParamMTProxy proxy(&source.capture, &target, &source.invoker);
    NotificationCounter changes(proxy.GetValueChangedEvent());

    proxy.SetValue(0.5);
    // The proxy's own 0.5 posts nothing, the foreign 0.25 does. Together they make the two events
    // counted after the drain, one for the write and one for the delivery.
    EXPECT_EQ(target.Posts(), 1);
    EXPECT_EQ(proxy.GetValue(), 0.25);
    target.Drain();
    EXPECT_EQ(changes.count, 2);
}

TEST(CaptureMTProxy, DescriptionChangesNotifyOnceOnTheTargetThread)
{
    ParamSource source;
    CQueueThreadInvoker target;
    CConstCaptureParamMTProxy proxy(&source.capture, &target, &source.invoker);
    NotificationCounter infoChanges(proxy.GetInfo().GetEventProvider());
    EXPECT_STREQ(proxy.GetInfo().GetName(), "Gain");

    source.capture.GetWritableInfo().SetName("Level");
    source.capture.GetWritableInfo().SetMax(2.0);
    // Until the queue is drained the proxy keeps showing the old description. Both changes then
    // arrive with one notification.
    EXPECT_STREQ(proxy.GetInfo().GetName(), "Gain");
    target.Drain();
    EXPECT_EQ(infoChanges.count, 1);
    EXPECT_STREQ(proxy.GetInfo().GetName(), "Level");
    EXPECT_EQ(proxy.GetInfo().GetMax(), 2.0);

    CConstCaptureParamMTProxy pulled(&source.capture, nullptr, &source.invoker);
    NotificationCounter pulledChanges(pulled.GetInfo().GetEventProvider());
    source.capture.GetWritableInfo().SetName("Drive");
    // Without a target invoker the read fetches the new name itself, and no event is fired for it.
    EXPECT_STREQ(pulled.GetInfo().GetName(), "Drive");
    EXPECT_EQ(pulledChanges.count, 0);
    target.Drain();
}

TEST(CaptureMTProxy, DisabledUpdatesFreezeReadsButNotWrites)
{
    ParamSource source;
    CQueueThreadInvoker target;
    CCaptureParamMTProxy proxy(&source.capture, &target, &source.invoker);
    NotificationCounter changes(proxy.GetValueChangedEvent());

    proxy.SetUpdateEnabled(false);
    source.capture.SetValue(0.75);
    target.Drain();
    // The change to 0.75 is held back, yet a gesture made through the proxy still reaches the
    // source.
    EXPECT_EQ(proxy.GetValue(), 0.0);
    EXPECT_EQ(changes.count, 0);
    proxy.BeginCapture();
    EXPECT_TRUE(source.capture.IsCaptured());
    proxy.EndCapture();

    proxy.SetUpdateEnabled(true);
    // Enabling updates again does not fetch what was missed; that takes the explicit update below.
    EXPECT_EQ(changes.count, 0);
    proxy.UpdateProxyValue();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(proxy.GetValue(), 0.75);
}

TEST(CaptureMTProxy, ProxyDestroyedWithPostsQueuedLeavesThemHarmless)
{
    ParamSource source;
    CQueueThreadInvoker target;
    auto proxy = std::make_unique<CConstCaptureParamMTProxy>(&source.capture, &target, &source.invoker);
    source.capture.SetValue(0.5);
    source.capture.BeginCapture();
    source.capture.GetWritableInfo().SetName("Other");
    // One post each for the value, the gesture and the description.
    EXPECT_EQ(target.Queued(), 3u);
    proxy.reset();
    // The queued calls outlive the proxy and still run, so they must not touch it. The later
    // source change queues nothing, which shows that the proxy has left the source's events.
    EXPECT_EQ(target.Drain(), 3);
    source.capture.SetValue(0.75);
    EXPECT_EQ(target.Queued(), 0u);
}

TEST(CaptureMTProxy, StringsAndCurvesFollowTheirSources)
{
    Orvik::System::CMutexThreadInvoker invoker;
    CMTCaptureString text;
    CCaptureStringMTProxy textProxy(&text, nullptr, &invoker);
    textProxy.SetValue("hello");
    EXPECT_STREQ(text.GetValue(), "hello");
    text.SetValue("world");
    EXPECT_STREQ(textProxy.GetValue(), "world");
    textProxy.SetValueFromText("typed");
    EXPECT_STREQ(OwnedText(textProxy.GetValueAsText()).get(), "typed");

    CMTCaptureCurve curve;
    CCaptureCurveMTProxy curveProxy(&curve, nullptr, &invoker);
    curve.SetValue(Orvik::Math::CConstantFunction(3.0));
    EXPECT_EQ(curveProxy.GetValue().Evaluate(0.5), 3.0);
    // The proxy keeps a curve of its own, so a reader does not hold a reference into an object
    // that another thread may change.
    EXPECT_NE(&curveProxy.GetValue(), &curve.GetValue());
    curveProxy.SetValue(Orvik::Math::CConstantFunction(4.0));
    EXPECT_EQ(curve.GetValue().Evaluate(0.5), 4.0);
}
} // namespace
