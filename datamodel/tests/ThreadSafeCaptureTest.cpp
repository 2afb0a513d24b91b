/*
 * Tests the capture objects themselves under locking and threads: which values they hold, when
 * they notify, and that a write neither allocates nor waits for another thread's listener.
 * Listeners are commands connected to a capture's events, and they may write captures or connect
 * further listeners while they run. The threaded tests steer their threads with atomics and
 * promises, and join them before the captures and listeners they use go out of scope.
 */
#include "datamodel/objects/CMTCaptureCurve.h"
#include "datamodel/objects/CMTCaptureCustomProperty.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/objects/CMTCaptureString.h"
#include "datamodel/objects/CMTCaptureSurface.h"
#include "datamodel/tests/NotificationCounter.h"
#include "datamodel/tests/ProxyTestSupport.h"
#include "datamodel/tests/QuietNaN.h"

#include "foundation/core/INotify.h"
#include "foundation/core/TCommand.h"
#include "foundation/coreutilities/CCallbackHelper.h"
#include "system/CCriticalSection.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CallCommand;
using Orvik::DataModel::Testing::NotificationCounter;

// Call this before the first write of a test, because a capture clamps to the range it has when
// SetValue is called.
void SetRange(CMTCaptureParam& capture, int type, double min, double max)
{
    capture.GetWritableInfo().SetType(type);
    capture.GetWritableInfo().SetMax(max);
    capture.GetWritableInfo().SetMin(min);
}

TEST(MTCaptureParam, AlwaysClampsAndNeverRounds)
{
    // In the range 0 to 1 the value 1.5 is held as 1 and -0.5 as 0, while NaN ends up at the
    // maximum. The boolean type keeps 0.3 as it is.
    const struct
    {
        int type;
        double value;
        double held;
    } cases[] = {{kParamTypeReal, 1.5, 1},
                 {kParamTypeReal, -0.5, 0},
                 {kParamTypeReal, kNaN, 1},
                 {kParamTypeBoolean, 0.3, 0.3}};
    for (const auto& c : cases)
    {
        CMTCaptureParam capture;
        SetRange(capture, c.type, 0, 1);
        capture.SetValue(c.value);
        EXPECT_EQ(capture.GetValue(), c.held) << c.value;
    }
}

TEST(MTCaptureParam, ListenersMayWriteCapturesSharingTheLock)
{
    Orvik::System::CCriticalSection lock;
    CMTCaptureParam first(&lock);
    CMTCaptureParam second(&lock);
    SetRange(first, kParamTypeReal, 0, 10);
    SetRange(second, kParamTypeReal, 0, 10);
    CallCommand follow(
        [&]
        {
            // Both writes happen inside the notification of the outer SetValue, on captures that
            // use the same lock. With 8 written, second gets 4. Writing first's own value back
            // must not notify, or this listener would call itself without end.
            second.SetValue(first.GetValue() / 2);
            first.SetValue(first.GetValue());
        });
    const Orvik::CoreUtilities::CCallbackHelper helper(first.GetValueChangedEvent(), &follow);
    first.SetValue(8);
    EXPECT_EQ(second.GetValue(), 4);
}

TEST(MTCaptures, StartValuesOfEveryKind)
{
    EXPECT_STREQ(CMTCaptureString().GetValue(), "");
    // Without a write, a curve returns its input and a surface is 0, sampled here at one point
    // each.
    EXPECT_EQ(CMTCaptureCurve().GetValue().Evaluate(0.7), 0.7);
    EXPECT_EQ(CMTCaptureSurface().GetValue().Evaluate(1, 2), 0);
    // The start value is not null, so the first null is a change and the second is not: one
    // notification for two writes.
    CMTCaptureString text;
    NotificationCounter changed(text.GetValueChangedEvent());
    text.SetValue(nullptr);
    text.SetValue(nullptr);
    EXPECT_EQ(text.GetValue(), nullptr);
    EXPECT_EQ(changed.count, 1);
    CMTCaptureCustomProperty property;
    NotificationCounter propertyChanged(property.GetValueChangedEvent());
    // Writing back the value just read is no change and stays silent.
    property.SetValue(property.GetValue());
    EXPECT_EQ(propertyChanged.count, 0);
}

TEST(MTCaptureParam, SetOnTheNotifyingThreadAllocatesNothing)
{
    CMTCaptureParam capture;
    SetRange(capture, kParamTypeReal, 0, 1);
    std::atomic<int> heard{0};
    CallCommand listener([&] { heard.fetch_add(1); });
    const Orvik::CoreUtilities::CCallbackHelper onChange(capture.GetValueChangedEvent(), &listener);
    const Orvik::CoreUtilities::CCallbackHelper onSet(capture.GetSetEvent(), &listener);
    // One set outside the measurement, so that anything built on first use is not counted. It is
    // heard twice, through the value-changed and the set event.
    capture.SetValue(0.25);
    const std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                // 2.0 is clamped to 1, so the held value swaps between 0.5 and 1 and changes on
                // every pass. Each pass is heard twice, hence 2 + 100 * 2 = 202.
                capture.SetValue(i % 2 == 0 ? 0.5 : 2.0);
                capture.BeginCapture();
                capture.EndCapture();
            }
        });
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(heard.load(), 2 + 200);
}

TEST(MTCaptureParam, WritesWhileAnotherThreadConnectsAndDisconnects)
{
    Orvik::System::CCriticalSection lock;
    CMTCaptureParam capture(&lock);
    SetRange(capture, kParamTypeReal, 0, 1000);
    std::atomic<int> heard{0};
    std::atomic<bool> writing{true};
    CallCommand listener([&] { heard.fetch_add(1); });
    std::thread churn(
        [&]
        {
            while (writing.load())
            {
                // The listener is connected only part of the time, so it may hear any number of
                // the 1000 changes, but no more than that.
                capture.GetValueChangedEvent().Connect(&listener);
                capture.GetValueChangedEvent().RemoveAllOf(&listener);
            }
        });
    std::thread reader(
        [&]
        {
            double last = 0;
            while (writing.load())
            {
                // The writer only counts up, so a value below the last one read would be a torn or
                // outdated read.
                const double value = capture.GetValue();
                EXPECT_GE(value, last);
                last = value;
            }
        });
    for (int i = 1; i <= 1000; ++i)
    {
        capture.SetValue(i);
    }
    // Both threads loop until this flag falls, so it must be cleared before the joins.
    writing.store(false);
    churn.join();
    reader.join();
    EXPECT_EQ(capture.GetValue(), 1000);
    EXPECT_LE(heard.load(), 1000);
}

// An audio-thread-style writer must finish its sets while another thread is
// inside a notification of the same capture and connects a listener there.
TEST(MTCaptureParam, NotifierNeverBlocksWhileAnotherThreadConnects)
{
    CMTCaptureParam capture;
    SetRange(capture, kParamTypeReal, 0, 100);
    std::promise<void> parked;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> writerDone;
    CallCommand late([] {});
    std::atomic<bool> first{true};
    CallCommand parker(
        [&]
        {
            // Only the first notification parks. The atomic exchange makes that choice once, so
            // the writer's own notifications return at once and do not wait here.
            if (!first.exchange(false))
            {
                return;
            }
            // The connect comes before the signal, so the writer starts when the listeners have
            // already been changed in the middle of a notification.
            capture.GetSetEvent().Connect(&late);
            parked.set_value();
            // A watchdog above the one on the writer below.
            released.wait_for(std::chrono::seconds(240));
        });
    capture.GetSetEvent().Connect(&parker);
    // Notifies directly, without a SetValue, so this thread sits in a notification and not in a
    // write.
    std::thread other([&] { dynamic_cast<Orvik::Core::INotify&>(capture.GetSetEvent()).Notify(); });
    parked.get_future().wait();
    std::atomic<int> completed{0};
    std::thread writer(
        [&]
        {
            for (int i = 1; i <= 100; ++i)
            {
                capture.SetValue(i);
                completed.fetch_add(1);
            }
            writerDone.set_value();
        });
    // 120 seconds is half of the parked thread's 240, so the verdict falls while that thread is
    // still parked.
    const bool finishedWhileParked =
        writerDone.get_future().wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    const int completedWhileParked = completed.load();
    // Released before the joins, or the other thread would sit out its timeout. The expectation
    // comes last, when both threads have ended.
    release.set_value();
    writer.join();
    other.join();
    capture.GetSetEvent().RemoveAllOf(&parker);
    capture.GetSetEvent().RemoveAllOf(&late);
    EXPECT_TRUE(finishedWhileParked) << completedWhileParked
                                     << " of 100 sets completed while the other thread held a notification";
}
} // namespace
