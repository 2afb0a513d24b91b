/*
 * Checks how a plug-in slot's action binds to a skin's objects on Connect, follows the hosted
 * plug-in from then on, and lets go again on Disconnect. The cases drive a fake skin and its
 * hosted parameters, then read a command's run counter, the error log or the fake plug-in's
 * record. Edits made on the test's own thread are counted at once, while those from another thread
 * are awaited by draining the skin's invoker. The action keeps pointers to objects the test owns,
 * so it is disconnected while they still live.
 */
#include "hosting/tests/SlotSkin.h"

#include <gtest/gtest.h>

#include <thread>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
// A connected slot over CSlotSkin, with the controller's lock and command.
struct CConnectedSlot
{
    explicit CConnectedSlot(CAttributes attributes = SlotAttributes())
        : action(MakeSlot(attributes, &lock, &change, &log))
    {
        connected = action->Connect(skin);
    }
    // Disconnecting first stops further edits from reaching the action. The drain then runs what
    // is still queued while the action and the objects it points to are alive, as members are
    // destroyed only after this body.
    ~CConnectedSlot()
    {
        action->Disconnect();
        skin.invoker.Drain();
    }

    // The order matters: the action is given the addresses of lock, change and log, so it is
    // declared after them and destroyed before them and the skin.
    CSlotSkin skin;
    System::CCriticalSection lock;
    CRunCounter change;
    CSlotErrorLog log;
    std::unique_ptr<CLoadAudioPluginAction> action;
    // What Connect returned; kept rather than checked, so that a test can make its own assertion
    // on it.
    bool connected = false;
};

TEST(LoadAudioPluginActionConnect, TheMappingIndexComesFromTheAttributeElseFromThePropertyName)
{
    struct SRow
    {
        const char* property;
        // Null leaves the attribute out, so that the index has to come from the end of the
        // property name.
        const char* index;
        int expected;
    };
    // The attribute's 5 wins over the name's 2. The name ending in 12 must give 12, so the whole
    // trailing number counts and not just its last digit. Names without a number give -1.
    for (const SRow& row : {SRow{"dsp.input_property2", nullptr, 2}, SRow{"dsp.input_property2", "5", 5},
                            SRow{"dsp.input_property12", nullptr, 12}, SRow{"plugin", nullptr, -1},
                            SRow{"dsp.input_propertyX", nullptr, -1}})
    {
        SCOPED_TRACE(row.property);
        CAttributes attributes = SlotAttributes();
        attributes["plugin_property_id"] = row.property;
        if (row.index != nullptr)
        {
            attributes["plugin_param_mapping_index"] = row.index;
        }
        CConnectedSlot slot(attributes);
        EXPECT_EQ(slot.action->GetPluginMappingIndex(), row.expected);
    }
}

TEST(LoadAudioPluginActionConnect,
     TheResultNeedsThePropertyTheSampleRateAndAliveAndEachMissingObjectIsLoggedOnce)
{
    CConnectedSlot slot;
    EXPECT_TRUE(slot.connected);
    EXPECT_EQ(slot.log.errors,
              (std::vector<std::string>{"orvikUI.widget: Unknown identifier (object does not exist).",
                                        "global: Unknown identifier (object does not exist)."}))
        << "the widget and the preferences are reported but not needed";
    EXPECT_NE(slot.action->GetRunningPlugin(), nullptr);
    EXPECT_EQ(slot.skin.loaded.GetValue(), 1.0);

    // Each pass takes one needed object away and leaves the others in place, so the failed Connect
    // can only be due to that object.
    for (const char* missing : {"alive", "dsp.sample_rate", "dsp.input_property2"})
    {
        SCOPED_TRACE(missing);
        CSlotSkin skin;
        skin.Remove(missing);
        CSlotErrorLog log;
        const auto action = MakeSlot(SlotAttributes(), nullptr, nullptr, &log);
        EXPECT_FALSE(action->Connect(skin));
        // Counts one message instead of comparing the whole log, which may hold reports on other
        // objects too.
        EXPECT_EQ(std::count(log.errors.begin(), log.errors.end(),
                             std::string(missing) + ": Unknown identifier (object does not exist)."),
                  1);
        // Disconnect also has to accept an action whose Connect returned false.
        action->Disconnect();
    }
}

TEST(LoadAudioPluginActionConnect, AnUnknownOrWronglyTypedControlKeepsTheOthersInPlace)
{
    CAttributes attributes = SlotAttributes();
    // Position 0 names no object, position 1 is usable and position 2 has the wrong type. An
    // unusable id must keep its position: if it were dropped, c1 would move from 1 to 0 and take
    // over the missing control's list.
    attributes["mapping_parameters_ids"] = "nothing;c1;message";
    CConnectedSlot slot(attributes);
    EXPECT_TRUE(slot.connected);
    EXPECT_EQ(std::count(slot.log.errors.begin(), slot.log.errors.end(),
                         "nothing: Unknown identifier (object does not exist)."),
              1);
    EXPECT_EQ(std::count(slot.log.errors.begin(), slot.log.errors.end(),
                         "message: Unknown object identifier (wrong object type)."),
              1);
    slot.action->AssignParameter(3);
    EXPECT_EQ(slot.skin.Table().GetCount(), 1) << "list 0 belongs to the missing control";
    slot.action->AssignParameter(2);
    EXPECT_EQ(slot.skin.Table().GetCount(), 2);
    EXPECT_EQ(slot.skin.message.GetValue(), std::string("p2 mapped to c1"));
}

TEST(LoadAudioPluginActionConnect, ASecondConnectLeavesOneConnectionPerEvent)
{
    CConnectedSlot slot;
    ASSERT_TRUE(slot.action->Connect(slot.skin));
    // Taken after both connects, so that calls made while connecting do not count. The fake counts
    // each SetBypass call, even one that leaves the state as it was, so a leftover second listener
    // would show up as before + 2.
    const int before = slot.skin.hosted.record.bypassCalls;
    slot.skin.bypass.SetValue(1.0);
    EXPECT_EQ(slot.skin.hosted.record.bypassCalls, before + 1);
    EXPECT_TRUE(slot.skin.hosted.fake->processor.IsBypassed());

    slot.skin.hosted.params.Edit(0, 0.5);
    EXPECT_EQ(slot.change.runs, 2) << "one change and one commit";
}

TEST(LoadAudioPluginActionConnect, DisconnectingANeverConnectedActionChangesNothing)
{
    CSlotErrorLog log;
    const auto action = MakeSlot(SlotAttributes(), nullptr, nullptr, &log);
    // No skin was ever given, so Disconnect cannot rely on one, and the second call checks that
    // repeating it is harmless.
    action->Disconnect();
    action->Disconnect();
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(action->GetRunningPlugin(), nullptr);
}

TEST(LoadAudioPluginActionConnect, DisconnectLetsGoOfThePluginAndTheSkinsEvents)
{
    CConnectedSlot slot;
    // The fixture's destructor disconnects once more, which relies on Disconnect being repeatable.
    slot.action->Disconnect();
    EXPECT_EQ(slot.action->GetRunningPlugin(), nullptr);
    const int before = slot.skin.hosted.record.bypassCalls;
    slot.skin.bypass.SetValue(1.0);
    slot.skin.hosted.params.Edit(0, 0.5);
    EXPECT_EQ(slot.skin.hosted.record.bypassCalls, before);
    EXPECT_EQ(slot.change.runs, 0);
}

TEST(LoadAudioPluginActionConnect, ANewPluginValueIsFollowedAndAnEmptyOneIsNotAnError)
{
    CConnectedSlot slot;
    // Destroyed before the slot, being declared after it; by then the empty value set below has
    // replaced it there.
    CSlotPlugin other(2);
    slot.skin.plugin.SetValue(*other.value);
    ASSERT_NE(slot.action->GetRunningPlugin(), nullptr);
    EXPECT_EQ(slot.action->GetRunningPlugin()->GetProcessor().GetParams().GetCount(), 2);
    other.params.Edit(1, 0.25);
    EXPECT_EQ(slot.change.runs, 2);
    slot.skin.hosted.params.Edit(1, 0.25);
    EXPECT_EQ(slot.change.runs, 2) << "the old plug-in is no longer followed";

    slot.skin.plugin.SetValue(CBuiltInPluginPropertyValue());
    EXPECT_EQ(slot.action->GetRunningPlugin(), nullptr);
    EXPECT_EQ(slot.skin.loaded.GetValue(), 0.0);
    EXPECT_EQ(slot.skin.error.GetValue(), 1.0) << "a set value whose plug-in does not run";
}

// The change-notification table: what one sequence of hosted events makes the
// controller's command do, with undo tracking on and off.
TEST(LoadAudioPluginActionConnect, HostedEditsRunTheControllersCommandAtTheFirstChangeAndAtTheLastGestureEnd)
{
    enum EStep
    {
        kBegin,
        kChange,
        kEnd
    };
    struct SRow
    {
        const char* name;
        bool trackUndo;
        std::vector<EStep> steps;
        int runs;
    };
    // With tracking, the first change of a gesture runs the command once and the end that closes
    // the outermost gesture runs it again, so two gestures give 2 + 2 = 4. In the nested row the
    // depth goes 1, 2, 1, 0 and only the 0 commits. A lone change stays uncommitted until a later
    // gesture ends, even an empty one. Stray ends must leave the depth at 0, or the next begin and
    // end would not balance. Without tracking only the very first change runs it.
    const std::vector<SRow> rows{
        {"one gesture, three changes", true, {kBegin, kChange, kChange, kChange, kEnd}, 2},
        {"a change outside a gesture", true, {kChange}, 1},
        {"a change, then an empty gesture", true, {kChange, kBegin, kEnd}, 2},
        {"nested gestures commit at the last end", true, {kBegin, kBegin, kChange, kEnd, kEnd}, 2},
        {"ends without begins never go negative", true, {kEnd, kEnd, kBegin, kChange, kEnd}, 2},
        {"two gestures", true, {kBegin, kChange, kEnd, kBegin, kChange, kEnd}, 4},
        {"without undo tracking", false, {kBegin, kChange, kEnd, kBegin, kChange, kEnd}, 1},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new slot for each row, so that no gesture depth, pending change or run count carries
        // over.
        CConnectedSlot slot;
        // Set after connecting, so the action has to follow the parameter and not just read it
        // once.
        slot.skin.undo.SetValue(row.trackUndo ? 1.0 : 0.0);
        EXPECT_EQ(slot.action->IsTrackingUndo(), row.trackUndo);
        DataModel::Objects::CCaptureParam& hosted = slot.skin.hosted.params[0];
        double value = 0.0;
        for (const EStep step : row.steps)
        {
            if (step == kBegin)
            {
                hosted.BeginCapture();
            }
            else if (step == kEnd)
            {
                hosted.EndCapture();
            }
            else
            {
                // Steps of 0.1 make each value differ from the one set before it.
                value += 0.1;
                hosted.SetValue(value);
            }
        }
        EXPECT_EQ(slot.change.runs, row.runs);
    }
}

TEST(LoadAudioPluginActionConnect, UndoTrackingStartsFromTheSkinsParameter)
{
    CSlotSkin skin;
    // Set before Connect, so the action must read the starting value itself, with no change event
    // to tell it. With tracking on, the two edits below would give 4 runs instead of 1.
    skin.undo.SetValue(0.0);
    CRunCounter change;
    const auto action = MakeSlot(SlotAttributes(), nullptr, &change);
    action->Connect(skin);
    EXPECT_FALSE(action->IsTrackingUndo());
    skin.hosted.params.Edit(0, 0.5);
    skin.hosted.params.Edit(0, 0.7);
    EXPECT_EQ(change.runs, 1);
    action->Disconnect();
}

TEST(LoadAudioPluginActionConnect, TheCommitRunsUnderTheControllersLock)
{
    CConnectedSlot slot;
    struct CLockProbe : public Core::ICommand
    {
        void Execute() override
        {
            bool free = false;
            // Tries the lock from another thread, because a lock that its owner may take again
            // would look free from this one. The join makes the result ready before it is read.
            std::thread(
                [&]
                {
                    free = lock->TryLock();
                    if (free)
                    {
                        lock->Unlock();
                    }
                })
                .join();
            held.push_back(!free);
        }
        System::CCriticalSection* lock = nullptr;
        std::vector<bool> held;
    } probe;
    probe.lock = &slot.lock;
    // A second action on the same skin. The fixture's own action stays connected but runs
    // slot.change, so its runs do not get into probe.held.
    auto action = MakeSlot(SlotAttributes(), &slot.lock, &probe);
    ASSERT_TRUE(action->Connect(slot.skin));
    slot.skin.hosted.params.Edit(0, 0.5);
    EXPECT_EQ(probe.held, (std::vector<bool>{false, true})) << "the change without, the commit with the lock";
    action->Disconnect();
}

// A hosted parameter whose plug-in makes one whole edit on its own thread the
// first time a listener connects to its gesture-end event: the edit falls
// between the slot's connections to the parameter's events.
class CEditWhileConnecting : public DataModel::Objects::CCaptureParam,
                             public virtual Containers::IVector<DataModel::ICaptureParam>
{
public:
    CEditWhileConnecting() : m_end(*this) { GetWritableInfo().SetMax(1.0); }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    // The parameter is also the list that holds it, so it can be handed to the fake processor
    // directly.
    int GetCount() const override { return 1; }
    const DataModel::ICaptureParam* GetAt(int) const override { return this; }
    DataModel::ICaptureParam* GetAt(int) override { return this; }

private:
    class CEndEvent : public Core::IEventProvider
    {
    public:
        explicit CEndEvent(CEditWhileConnecting& owner) : m_owner(owner) {}
        void Connect(Core::ICommand* listener) override { AddListener(listener); }
        void AddListener(Core::ICommand* listener) override
        {
            if (!m_edited)
            {
                // Set before the edit starts, so the edit happens once and a listener added
                // meanwhile goes straight through.
                m_edited = true;
                std::thread(
                    [this]
                    {
                        m_owner.BeginCapture();
                        m_owner.SetValue(0.5);
                        m_owner.EndCapture();
                    })
                    .join();
            }
            // Added only after the edit is over, so this listener misses that gesture's end. A
            // slot already listening for the begin would have seen a begin without its end.
            Inner().AddListener(listener);
        }
        void RemoveAllOf(Core::ICommand* listener) override { Inner().RemoveAllOf(listener); }
        void RemoveListener(Core::ICommand*& listener, bool deleteIt) override
        {
            Inner().RemoveListener(listener, deleteIt);
        }

    private:
        // The qualified call reaches the base class's event. An unqualified one would return m_end
        // again and recurse without end.
        Core::IEventProvider& Inner() { return m_owner.CCaptureParam::GetEndCaptureEvent(); }
        CEditWhileConnecting& m_owner;
        bool m_edited = false;
    };
    CEndEvent m_end;
};

TEST(LoadAudioPluginActionConnect, AnEditOnThePluginsThreadWhileTheSlotConnectsLeavesNoGestureOpen)
{
    CSlotSkin skin;
    CEditWhileConnecting param;
    // The fake's GetParams hands out whatever this pointer names, so it is set before Connect
    // looks for parameters to listen to.
    skin.hosted.fake->processor.params = &param;
    CRunCounter change;
    const auto action = MakeSlot(SlotAttributes(), nullptr, &change);
    ASSERT_TRUE(action->Connect(skin));
    skin.invoker.Drain();
    // The drain above has delivered what the edit during Connect queued, so only the next gesture
    // is measured. Had that edit left the depth at 1, this gesture's end would not bring it to 0
    // and the commit would be missing, giving before + 1.
    const int before = change.runs;
    param.BeginCapture();
    param.SetValue(0.75);
    param.EndCapture();
    skin.invoker.Drain();
    EXPECT_EQ(change.runs, before + 2) << "the change and the commit of the gesture";
    action->Disconnect();
}

TEST(LoadAudioPluginActionConnect, EditsOnThePluginsThreadReachTheControllerOnTheGUIThread)
{
    CConnectedSlot slot;
    std::thread plugin(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                // Parameter 0 gets 0.0, 0.4, 0.8, 0.2, 0.6 and round again, so successive edits of
                // one parameter differ.
                slot.skin.hosted.params.Edit(i % 4, (i % 10) / 10.0);
            }
        });
    // Drains while the other thread may still be editing, so queueing and delivery can overlap.
    for (int i = 0; i < 50; ++i)
    {
        slot.skin.invoker.Drain();
    }
    plugin.join();
    // After the join no more edits can arrive, so this drain takes the rest. The exact count
    // depends on how the threads interleave; only one change and one commit are certain, and a
    // further drain must add nothing.
    slot.skin.invoker.Drain();
    EXPECT_GE(slot.change.runs, 2);
    const int runs = slot.change.runs;
    slot.skin.invoker.Drain();
    EXPECT_EQ(slot.change.runs, runs);
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
