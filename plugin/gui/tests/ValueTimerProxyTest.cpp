/*
 * Tests a proxy that stands between a captured string and the GUI and passes changes on when a
 * timer ticks. Changes at the source are gathered and announced by the next tick, while writes
 * through the proxy are announced at once. A manual timer lets the tests place each tick exactly,
 * so most of them run on one thread and compare logs of events. The last test changes the source
 * from a second thread and checks that gestures stay paired.
 */
#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/gui/values/TCaptureObjectTimerProxy.h"

#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CStringInfo.h"
#include "system/CMTEventProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::Plugin
{
namespace
{
using DataModel::Objects::IConstStringInfo;
using Proxy = DataModel::TCaptureObjectTimerProxy<IConstStringInfo>;
using Log = std::vector<std::string>;

// A source string with a proxy over it whose three events are logged.
struct StringProxyFixture
{
    // The loggers are declared after the proxy but are ready here, since the constructor's body
    // runs after all members are initialized.
    StringProxyFixture() : source("a"), proxy(std::make_unique<Proxy>(&source, &timers))
    {
        proxy->GetBeginCaptureEvent().AddListener(&begin);
        proxy->GetValueChangedEvent().AddListener(&value);
        proxy->GetEndCaptureEvent().AddListener(&end);
    }

    // Runs one step; a tick returns what it announced, writes through the
    // proxy what they announced at once.
    Log Run(const std::string& step)
    {
        // Each step starts with an empty log, so the result holds the events of this step alone.
        log.clear();
        if (step == "set")
        {
            // The counter makes each written value new, "v1", "v2" and so on, so a write is a real
            // change.
            source.SetValue(("v" + std::to_string(++counter)).c_str());
        }
        else if (step == "begin")
        {
            source.BeginCapture();
        }
        else if (step == "end")
        {
            source.EndCapture();
        }
        else if (step == "tick")
        {
            timers.Tick();
        }
        else if (step == "gui-begin")
        {
            proxy->BeginCapture();
        }
        else if (step == "gui-set")
        {
            proxy->SetValue("gui");
        }
        else if (step == "gui-end")
        {
            proxy->EndCapture();
        }
        else if (step == "pause")
        {
            proxy->SetPaused(true);
        }
        else if (step == "resume")
        {
            proxy->SetPaused(false);
        }
        return log;
    }

    DataModel::Objects::CCaptureString source;
    TestSupport::CManualTimerProvider timers;
    std::unique_ptr<Proxy> proxy;
    Log log;
    Testing::CLogger begin{log, "begin"};
    Testing::CLogger value{log, "value"};
    Testing::CLogger end{log, "end"};
    int counter = 0;
};

// An action that Run knows, with the events it must announce, in order. Run ignores an unknown
// action and returns an empty log.
struct Step
{
    std::string action;
    Log announced;
};

// The label becomes part of the test's name, so it may hold only letters and digits and must be
// unique.
struct SequenceCase
{
    const char* label;
    std::vector<Step> steps;
};

class ValueTimerProxySequences : public testing::TestWithParam<SequenceCase>
{
};

TEST_P(ValueTimerProxySequences, AnnounceOnTheTimersThreadInOrder)
{
    StringProxyFixture f;
    for (const Step& step : GetParam().steps)
    {
        // One fixture serves the whole sequence, so what a step leaves pending carries over to the
        // next one.
        EXPECT_EQ(step.announced, f.Run(step.action)) << step.action;
    }
}

// A write to the source announces nothing by itself; the event is due at a later tick.
const Step kSet{"set", {}};

// Ten writes before a tick give one "value". A gesture that is open at a tick gives "begin" and
// "value" there and "end" at a later tick, but one that begins and ends between two ticks gives
// "value" alone. Events announced at once by the GUI are not repeated by the next tick. A pause
// keeps the change pending through two ticks, and the tick after the resume announces it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueTimerProxySequences,
    testing::Values(
        SequenceCase{
            "TenChangesOneNotification",
            {kSet, kSet, kSet, kSet, kSet, kSet, kSet, kSet, kSet, kSet, {"tick", {"value"}}, {"tick", {}}}},
        SequenceCase{"GestureAcrossATick",
                     {{"begin", {}},
                      kSet,
                      {"tick", {"begin", "value"}},
                      {"tick", {}},
                      {"end", {}},
                      {"tick", {"end"}}}},
        SequenceCase{"GestureBetweenTwoTicks", {{"begin", {}}, kSet, {"end", {}}, {"tick", {"value"}}}},
        SequenceCase{"GuiDragAnnouncesAtOnceAndOnce",
                     {{"gui-begin", {"begin"}},
                      {"tick", {}},
                      {"gui-set", {"value"}},
                      {"tick", {}},
                      {"gui-end", {"end"}},
                      {"tick", {}}}},
        SequenceCase{"PauseHoldsTheChangeUntilResumed",
                     {{"pause", {}}, kSet, {"tick", {}}, {"tick", {}}, {"resume", {}}, {"tick", {"value"}}}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.label; });

TEST(ValueTimerProxy, ReadsTheOldCopyUntilTheTick)
{
    StringProxyFixture f;
    EXPECT_STREQ("a", f.proxy->GetValue());
    f.source.SetValue("b");
    // The proxy answers from its own copy, so the GUI sees a steady value between two ticks.
    EXPECT_STREQ("a", f.proxy->GetValue());
    f.timers.Tick();
    EXPECT_STREQ("b", f.proxy->GetValue());
    f.proxy->SetValue("c");
    EXPECT_STREQ("c", f.proxy->GetValue()) << "a write refreshes the copy at once";
}

TEST(ValueTimerProxy, RefreshTimeRestartsTheTimer)
{
    StringProxyFixture f;
    EXPECT_EQ(50, f.proxy->GetRefreshTime());
    f.proxy->SetRefreshTime(20);
    EXPECT_EQ(20, f.proxy->GetRefreshTime());
    // Still one timer: the new time replaces the old timer instead of adding a second one. The
    // default of 50 gives way to 20, which the last logged timer call carries.
    EXPECT_EQ(1u, f.timers.TimerCount());
    EXPECT_EQ((TestSupport::CManualTimerProvider::CCall{true, 20}), f.timers.Log().back());
}

TEST(ValueTimerProxy, NothingReachesADestroyedProxy)
{
    StringProxyFixture f;
    // Leaves a change pending when the proxy is destroyed, so the later tick would have something
    // to announce.
    f.source.SetValue("b");
    f.proxy.reset();
    // The destroyed proxy must have given up its timer, or the tick below would call into it.
    EXPECT_EQ(0u, f.timers.TimerCount());
    f.source.SetValue("c");
    f.source.BeginCapture();
    f.timers.Tick();
    EXPECT_TRUE(f.log.empty());
}

TEST(ValueTimerProxy, AListenerMayDestroyTheProxyDuringATick)
{
    StringProxyFixture f;
    // Resets the proxy from inside its own event, so the tick has to notice that the proxy is gone
    // before it touches it again.
    Testing::CCounter destroying([&] { f.proxy.reset(); });
    f.proxy->GetBeginCaptureEvent().AddListener(&destroying);
    f.source.BeginCapture();
    // Gives the tick a "value" to announce after "begin", which must not happen once the proxy is
    // destroyed.
    f.source.SetValue("b");
    f.timers.Tick();
    EXPECT_EQ(nullptr, f.proxy);
    // The fixture's logger was added before the destroying listener, so "begin" is logged first;
    // nothing may follow it.
    EXPECT_EQ((Log{"begin"}), f.log);
}

// A string source that another thread changes: its value is one of two
// literals behind an atomic pointer, its events fire on the writer's thread.
class CThreadedString : public virtual DataModel::ICaptureString
{
public:
    const char* GetValue() const override { return m_value.load(); }
    // Stores the pointer and not a copy of the text, so callers must pass strings that outlive the
    // source, such as literals. The value is stored before the event fires, so a listener reads
    // the new one.
    void SetValue(const char* value) override
    {
        m_value.store(value);
        m_changed.Notify();
    }
    void SetValueFromText(const char* text) override { SetValue(text); }
    void BeginCapture() override
    {
        // The flag is set before the event here and cleared before it in EndCapture, so listeners
        // see the state that the event announces.
        m_captured.store(true);
        m_begin.Notify();
    }
    void EndCapture() override
    {
        m_captured.store(false);
        m_end.Notify();
    }
    bool IsCaptured() const override { return m_captured.load(); }
    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    const IConstStringInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override { return nullptr; }

private:
    // Starts with one of the two accepted texts, as the reader may look before the first write.
    std::atomic<const char*> m_value{"even"};
    std::atomic<bool> m_captured{false};
    DataModel::Objects::CStringInfo m_info;
    System::CMTEventProvider m_changed;
    System::CMTEventProvider m_begin;
    System::CMTEventProvider m_end;
};

TEST(ValueTimerProxy, FollowsASourceChangedOnAnotherThread)
{
    CThreadedString source;
    TestSupport::CManualTimerProvider timers;
    Proxy proxy(&source, &timers);
    Testing::CCounter changes;
    Testing::CCounter begins;
    Testing::CCounter ends;
    proxy.GetValueChangedEvent().AddListener(&changes);
    proxy.GetBeginCaptureEvent().AddListener(&begins);
    proxy.GetEndCaptureEvent().AddListener(&ends);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                // Each round is a complete gesture, so the writer cannot stop with one still open.
                source.BeginCapture();
                source.SetValue(i % 2 == 0 ? "even" : "odd");
                source.EndCapture();
                written.store(i + 1);
            }
        });
    // Ticks at least 2000 times and goes on until the writer has finished 1000 rounds, so a slow
    // start of the thread cannot leave the test without real overlap.
    for (int i = 0; i < 2000 || written.load() < 1000; ++i)
    {
        timers.Tick();
        const char* value = proxy.GetValue();
        // The value may change at any moment, so the test accepts either text but nothing else.
        ASSERT_TRUE(std::strcmp(value, "even") == 0 || std::strcmp(value, "odd") == 0);
    }
    stop.store(true);
    writer.join();
    // With the writer joined the source is at rest, and these ticks announce what was still
    // pending, including the end of a gesture already begun.
    timers.Tick();
    timers.Tick();
    EXPECT_GT(changes.count, 0);
    // The counts are compared with each other and not with the number of rounds, because gestures
    // that fall between two ticks are not announced.
    EXPECT_EQ(begins.count, ends.count) << "every announced gesture was closed";
    EXPECT_FALSE(proxy.IsCaptured());
}
} // namespace
} // namespace Orvik::Audio::Plugin
