/*
 * Checks how control changes teach a setting and how an exclusion keeps one learner on at a time.
 * A record is stored in the message, the proxy notices it on a timer tick, and an enabled learner
 * over the proxy writes type, number and channel to its setting. The typed tests run this path for
 * control settings and for action triggers alike. Timers are ticked by hand, so a stored record
 * teaches nothing until the test ticks. The exclusion is tested with plain switches first and then
 * with real learners.
 */
#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/CMIDIActionTriggerSetting.h"
#include "plugin/CMIDICCMessage.h"
#include "plugin/CMIDICCSetting.h"
#include "plugin/gui/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/gui/midi/CMIDILearnExclusion.h"
#include "plugin/gui/midi/CMIDILearner.h"
#include "plugin/gui/midi/CMIDITriggerLearner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace Orvik::Audio::Plugin
{
namespace
{
using Testing::CCounter;

// A typed test takes a single type parameter, so a learner and the setting it writes to are
// bundled into one.
template <class Learner, class Setting> struct LearnerKind
{
    using LearnerType = Learner;
    using SettingType = Setting;
};

// The audio side's message, the GUI's proxy over it and one setting that
// learns through a learner over the proxy.
template <class Kind> struct LearnerFixture
{
    explicit LearnerFixture(bool enabled)
        : learner(std::make_unique<typename Kind::LearnerType>(proxy, setting, enabled))
    {
        setting.GetChangedEvent().AddListener(&settingChanged);
    }

    // A control change as the audio thread stores it, then the GUI tick.
    void Receive(const CMIDICCRecord& record)
    {
        message.Set(record, false);
        timers.Tick();
    }

    // The order matters: the proxy refers to the message and the timers, the learner to the proxy
    // and the setting. Built last, the learner is also destroyed first. It is held by pointer so
    // that a test can end it early.
    CMIDICCMessage message;
    TestSupport::CManualTimerProvider timers;
    CConstMIDICCMessageTimerProxy proxy{message, timers};
    typename Kind::SettingType setting;
    CCounter settingChanged;
    std::unique_ptr<typename Kind::LearnerType> learner;
};

template <class Kind> class MIDILearner : public ::testing::Test
{
};
using LearnerKinds = ::testing::Types<LearnerKind<CMIDILearner, CMIDICCSetting>,
                                      LearnerKind<CMIDITriggerLearner, CMIDIActionTriggerSetting>>;
TYPED_TEST_SUITE(MIDILearner, LearnerKinds);

TYPED_TEST(MIDILearner, LearnsTypeNumberAndChannelOfEachControllerMoved)
{
    LearnerFixture<TypeParam> f(true);
    // Starts from a type other than the learned 0, so that all three fields change. This edit
    // fires an event itself, hence the reset of the counter.
    f.setting.SetType(1);
    f.settingChanged.count = 0;
    f.Receive({3, 74, 10});
    EXPECT_EQ(0, f.setting.GetType());
    EXPECT_EQ(74, f.setting.GetNumber());
    EXPECT_EQ(3, f.setting.GetChannel());
    EXPECT_EQ(3, f.settingChanged.count) << "one changed event per changed field";
    EXPECT_FALSE(f.setting.IsMIDIEnabled()) << "learning leaves the MIDI switch to its owner";

    // Only the value differs, 90 after 10, and a value is not something a setting learns.
    f.Receive({3, 74, 90});
    EXPECT_EQ(3, f.settingChanged.count) << "the learned controller moved again changes nothing";

    f.Receive({3, 10, 90});
    EXPECT_EQ(10, f.setting.GetNumber()) << "the last controller moved wins";
}

// A switch sends the same message each time, and a controller may be moved
// back to the value last seen: the message does not change, yet the user
// expects the learner to take it.
TYPED_TEST(MIDILearner, IdenticalMessagesTeachEachTime)
{
    LearnerFixture<TypeParam> f(false);
    // Seen while the learner is off. The same record below leaves the stored message equal, so the
    // learner has to act on the receipt and not on a change.
    f.Receive({5, 20, 127});
    f.learner->SetEnabled(true);
    f.Receive({5, 20, 127});
    EXPECT_EQ(20, f.setting.GetNumber());
    EXPECT_EQ(5, f.setting.GetChannel());

    f.setting.SetNumber(1);
    f.setting.SetChannel(1);
    f.Receive({5, 20, 127});
    EXPECT_EQ(20, f.setting.GetNumber()) << "taught again after an edit";
    EXPECT_EQ(5, f.setting.GetChannel());
}

TYPED_TEST(MIDILearner, LearnsOnlyWhileEnabled)
{
    LearnerFixture<TypeParam> f(false);
    CCounter enableChanged;
    f.learner->GetEnableChangedEvent().AddListener(&enableChanged);
    f.Receive({2, 30, 1});
    EXPECT_EQ(0, f.settingChanged.count);

    f.learner->SetEnabled(true);
    // Repeated on purpose: the second call must not fire a second event.
    f.learner->SetEnabled(true);
    EXPECT_EQ(1, enableChanged.count) << "an equal state fires nothing";
    f.Receive({2, 30, 2});
    EXPECT_EQ(30, f.setting.GetNumber());

    f.learner->SetEnabled(false);
    EXPECT_EQ(2, enableChanged.count);
    f.Receive({4, 40, 3});
    EXPECT_EQ(30, f.setting.GetNumber());
}

TYPED_TEST(MIDILearner, ADestroyedLearnerKeepsWhatItLearnedAndHearsNothingMore)
{
    LearnerFixture<TypeParam> f(true);
    f.Receive({6, 60, 0});
    // Stored without a tick, so its notification is still pending when the learner goes.
    f.message.Set({7, 70, 0}, false);
    f.learner.reset();
    f.timers.Tick();
    EXPECT_EQ(60, f.setting.GetNumber()) << "the notification queued before the deletion reaches nothing";
    EXPECT_EQ(6, f.setting.GetChannel());
}

TYPED_TEST(MIDILearner, ASettingListenerMayDestroyTheLearner)
{
    LearnerFixture<TypeParam> f(true);
    // Makes the type the first field to change. Its event destroys the learner in the middle of
    // learning, so the number stays 0 instead of becoming 99.
    f.setting.SetType(1);
    CCounter destroying([&] { f.learner.reset(); });
    f.setting.GetChangedEvent().AddListener(&destroying);
    f.Receive({9, 99, 0});
    EXPECT_EQ(nullptr, f.learner);
    EXPECT_EQ(0, f.setting.GetType());
    EXPECT_EQ(0, f.setting.GetNumber()) << "the destroyed learner writes nothing more";
    // The counter ends before the fixture's setting, so it must not stay registered there.
    f.setting.GetChangedEvent().RemoveAllOf(&destroying);
}

// The audio thread stores whole messages whose number follows from the
// channel while the GUI thread ticks and learns: the setting never pairs
// the channel of one message with the number of another.
TYPED_TEST(MIDILearner, LearnsWholeMessagesWhileAnotherThreadWrites)
{
    LearnerFixture<TypeParam> f(true);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread audio(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                // Channels run from 1 to 16 and numbers from 7 to 112, so i = 17 gives channel 2
                // and number 14. Channel 0 is never sent and therefore means that nothing was
                // learned yet.
                const int channel = 1 + i % 16;
                f.message.Set({channel, channel * 7, i % 128}, false);
                written.store(i + 1);
            }
        });
    int torn = 0;
    // Until enough was written and learned; bounded for a writer that never
    // gets to run.
    for (int i = 0; (i < 2000 || written.load() < 1000 || f.setting.GetChannel() == 0) && i < 10000000; ++i)
    {
        f.timers.Tick();
        // Switches learning off at i = 0, on at 50, off at 100 and so on, so that learners also
        // start and stop while the writer runs.
        if (i % 50 == 0)
        {
            f.learner->SetEnabled(!f.learner->IsEnabled());
        }
        // The setting is written and read on this thread alone; a wrong pair can only come from
        // reading the message.
        if (f.setting.GetChannel() != 0 && f.setting.GetNumber() != f.setting.GetChannel() * 7)
        {
            ++torn;
        }
    }
    stop.store(true);
    // The writer uses the fixture by reference and has to end before it does.
    audio.join();
    EXPECT_EQ(0, torn);
    EXPECT_NE(0, f.setting.GetChannel());
}

// A switch that only records its state, as a pane's learn button would.
class CSwitch : public virtual Core::IEnable
{
public:
    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return changed; }
    void SetEnabled(bool value) override
    {
        // The early return keeps an equal state silent. Below, the new state is stored before the
        // event fires, so listeners read the current value.
        if (value == enabled)
            return;
        enabled = value;
        changed.Notify();
    }

    bool enabled = false;
    Core::CEventProvider changed;
};

TEST(MIDILearnExclusion, StartingOneLearnStopsTheOthers)
{
    CMIDILearnExclusion exclusion;
    CSwitch a;
    CSwitch b;
    CSwitch c;
    exclusion.Add(a);
    exclusion.Add(b);
    // Registered twice, b must still not be taken for its own rival and switched off when it is
    // turned on.
    exclusion.Add(b);
    a.SetEnabled(true);
    b.SetEnabled(true);
    EXPECT_FALSE(a.enabled);
    EXPECT_TRUE(b.enabled);

    // Not registered yet, so b stays on until the Add below.
    c.SetEnabled(true);
    exclusion.Add(c);
    EXPECT_FALSE(b.enabled) << "a switch registered while on stops the others";
    EXPECT_TRUE(c.enabled);

    exclusion.Remove(c);
    EXPECT_FALSE(exclusion.Contains(c));
    a.SetEnabled(true);
    EXPECT_TRUE(c.enabled) << "a removed switch is left alone";

    exclusion.StopAll();
    EXPECT_FALSE(a.enabled);
    // The switches are destroyed before the exclusion, so they leave it first.
    exclusion.Remove(a);
    exclusion.Remove(b);
}

TEST(MIDILearnExclusion, ExcludesLearnersOverOneMessage)
{
    CMIDICCMessage message;
    TestSupport::CManualTimerProvider timers;
    CConstMIDICCMessageTimerProxy proxy(message, timers);
    CMIDICCSetting control;
    CMIDIActionTriggerSetting trigger;
    CMIDILearnExclusion exclusion;
    CMIDILearner first(proxy, control, false);
    CMIDITriggerLearner second(proxy, trigger, false);
    exclusion.Add(first);
    exclusion.Add(second);
    // Both learners hear the same proxy. Turning on the second stops the first, so the record with
    // number 22 reaches the trigger and leaves the control at 0.
    first.SetEnabled(true);
    second.SetEnabled(true);
    message.Set({2, 22, 0}, false);
    timers.Tick();
    EXPECT_EQ(0, control.GetNumber());
    EXPECT_EQ(22, trigger.GetNumber());
    exclusion.Remove(first);
    exclusion.Remove(second);
}

// Turning a switch off runs its listeners, which may drop switches from the
// exclusion or delete them.
TEST(MIDILearnExclusion, ListenersOfAStoppedSwitchMayRemoveOthers)
{
    CMIDILearnExclusion exclusion;
    CSwitch a;
    auto b = std::make_unique<CSwitch>();
    CSwitch c;
    exclusion.Add(a);
    exclusion.Add(*b);
    exclusion.Add(c);
    b->SetEnabled(true);
    c.SetEnabled(true);
    ASSERT_FALSE(b->enabled);
    // Runs while the exclusion is stopping switches, and takes away both an already stopped one
    // and the one whose start caused it all.
    CCounter dropping(
        [&]
        {
            exclusion.Remove(*b);
            b.reset();
            exclusion.Remove(a);
        });
    c.changed.AddListener(&dropping);
    // Turning on a stops c, whose listener deletes b and removes a. The exclusion must get through
    // this without touching b again.
    a.SetEnabled(true);
    EXPECT_EQ(nullptr, b);
    EXPECT_FALSE(c.enabled);
    EXPECT_FALSE(exclusion.Contains(a));
    c.changed.RemoveAllOf(&dropping);
    exclusion.Remove(c);
}
} // namespace
} // namespace Orvik::Audio::Plugin
