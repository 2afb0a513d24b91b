/*
 * Checks the proxy that brings a MIDI message from the thread writing it to the thread that ticks
 * a timer. A write fires nothing by itself; the next tick reports it as received, and also as
 * changed if the message differs. Reads go through to the source and need no tick. The last test
 * sets a real writer thread against a reader, while the others play both sides on one thread.
 */
#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/CMIDICCMessage.h"
#include "plugin/gui/midi/CConstMIDICCMessageTimerProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace Orvik::Audio::Plugin
{
namespace
{
using Testing::CCounter;

struct ProxyFixture
{
    ProxyFixture() : proxy(std::make_unique<CConstMIDICCMessageTimerProxy>(message, timers))
    {
        proxy->GetChangedEvent().AddListener(&changed);
        proxy->GetReceivedEvent().AddListener(&received);
    }

    // The proxy is created from the message and the timers, which must therefore be declared
    // before it. The counters come later, but are attached only in the constructor's body, when
    // all members exist.
    CMIDICCMessage message;
    TestSupport::CManualTimerProvider timers;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> proxy;
    CCounter changed;
    CCounter received;
};

TEST(MIDIMessageProxy, ManyMessagesBetweenTwoTicksMakeOneNotificationEach)
{
    ProxyFixture f;
    for (int i = 0; i < 10; ++i)
    {
        f.message.Set({1, i, 64}, false);
    }
    EXPECT_EQ(0, f.changed.count) << "nothing fires on the writer's thread";
    f.timers.Tick();
    EXPECT_EQ(1, f.changed.count);
    EXPECT_EQ(1, f.received.count);
    f.timers.Tick();
    EXPECT_EQ(1, f.changed.count) << "a tick with nothing pending fires nothing";
    EXPECT_EQ(1, f.received.count);

    // Equals the last record of the loop, where i was 9, so received rises to 2 while changed
    // stays at 1.
    f.message.Set({1, 9, 64}, false);
    f.timers.Tick();
    EXPECT_EQ(1, f.changed.count) << "the same message again was only received";
    EXPECT_EQ(2, f.received.count);
}

TEST(MIDIMessageProxy, ReadsTheSourceBeforeTheTick)
{
    ProxyFixture f;
    f.message.Set({3, 74, 12}, false);
    EXPECT_EQ(74, f.proxy->GetNumber());
    EXPECT_EQ((CMIDICCRecord{3, 74, 12}), f.proxy->GetRecord());
}

TEST(MIDIMessageProxy, RefreshTimeRestartsTheTimer)
{
    ProxyFixture f;
    ASSERT_EQ(1u, f.timers.TimerCount());
    EXPECT_EQ(50, f.proxy->GetRefreshTime());
    f.proxy->SetRefreshTime(20);
    EXPECT_EQ(20, f.proxy->GetRefreshTime());
    // Still one: the timer with the new period takes the place of the old one.
    ASSERT_EQ(1u, f.timers.TimerCount());
    EXPECT_EQ((TestSupport::CManualTimerProvider::CCall{true, 20}), f.timers.Log().back());
    f.message.SetValue(5);
    f.timers.Tick();
    EXPECT_EQ(1, f.changed.count);
}

TEST(MIDIMessageProxy, DestructionStopsTheTimerAndLeavesTheSource)
{
    ProxyFixture f;
    // Left pending, so a proxy that outlived its reset would have something to report on the tick
    // below.
    f.message.SetValue(1);
    f.proxy.reset();
    EXPECT_EQ(0u, f.timers.TimerCount());
    f.message.SetValue(2);
    f.timers.Tick();
    EXPECT_EQ(0, f.changed.count);
    EXPECT_EQ(0, f.received.count);
}

TEST(MIDIMessageProxy, AListenerMayDestroyTheProxyDuringATick)
{
    ProxyFixture f;
    // Received fires before changed. The record is new, so changed would follow if the proxy were
    // still there.
    CCounter destroying([&] { f.proxy.reset(); });
    f.proxy->GetReceivedEvent().AddListener(&destroying);
    f.message.Set({2, 2, 2}, false);
    f.timers.Tick();
    EXPECT_EQ(nullptr, f.proxy);
    EXPECT_EQ(0, f.changed.count) << "the destroyed proxy fires nothing more";
}

// The audio thread writes whole messages whose number and value are derived
// from the channel; the GUI thread ticks the proxy and reads the record. A
// record mixing two messages breaks the relation.
TEST(MIDIMessageProxy, AReaderNeverSeesFieldsOfTwoMessages)
{
    CMIDICCMessage message;
    TestSupport::CManualTimerProvider timers;
    CConstMIDICCMessageTimerProxy proxy(message, timers);
    CCounter changed;
    proxy.GetChangedEvent().AddListener(&changed);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread audio(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                // Channel 5 goes with number 35 and value 15; a record with 5, 42 and 15 would mix
                // two messages.
                const int channel = 1 + i % 16;
                message.Set({channel, channel * 7, channel * 3}, false);
                written.store(i + 1);
            }
        });
    int torn = 0;
    // Needs both 20000 reads and 1000 writes, so neither thread can finish before the other has
    // really run.
    for (int i = 0; i < 20000 || written.load() < 1000; ++i)
    {
        const CMIDICCRecord record = proxy.GetRecord();
        // Channel 0 is the state before the first write, for which the relation need not hold.
        if (record.channel != 0 &&
            (record.number != record.channel * 7 || record.value != record.channel * 3))
        {
            ++torn;
        }
        if (i % 100 == 0)
        {
            timers.Tick();
        }
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(0, torn);
    // Delivers what was written after the last tick in the loop, now that the writer has ended.
    timers.Tick();
    EXPECT_GT(changed.count, 0);
}
} // namespace
} // namespace Orvik::Audio::Plugin
