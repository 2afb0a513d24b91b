#include "skin/ui/tests/SkinWidgetFixture.h"

#include "datamodel/core/CCapture.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/serialization/IHistoryManager.h"

#include <functional>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
constexpr const char* kGestureSkin =
    "<SKIN show_info=\"false\"><PARAM id=\"p\" persistent=\"1\" max=\"10\"/></SKIN>";

// Counts saved states and can pretend to be restoring one.
class CCountingHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return saved > 0; }
    void Redo() override {}
    void Undo() override {}
    // No state is really stored. The tests need only the number of calls.
    void SaveState() override { ++saved; }
    void UpdateCurrentState() override {}
    void Clear() override { saved = 0; }
    bool IsRestoring() const override { return restoring; }
    Core::IEventProvider* GetCanRedoChangedEventProvider() override { return &m_changed; }
    Core::IEventProvider* GetCanUndoChangedEventProvider() override { return &m_changed; }

    int saved = 0;
    bool restoring = false;

private:
    Core::CEventProvider m_changed;
};

// Runs a function when the event fires.
class CRunOnEvent : public Core::ICommand
{
public:
    explicit CRunOnEvent(std::function<void()> run) : m_run(std::move(run)) {}
    void Execute() override { m_run(); }

private:
    std::function<void()> m_run;
};
} // namespace

// Loads the parameter skin, attaches it and registers one capture, through which the tests begin
// and end a gesture as a control would.
class SkinWidgetUndoSnapshotTest : public SkinWidgetTest
{
protected:
    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        ASSERT_TRUE(widget->LoadSkin(kGestureSkin, 1.0, false));
        Attach();
        widget->GetSkinData().AddCapture(gesture);
    }
    void TearDown() override
    {
        // The capture is a member of the fixture and must be taken out while the widget still
        // exists, because the base TearDown destroys the widget.
        if (widget)
            widget->GetSkinData().RemoveCapture(gesture);
        SkinWidgetTest::TearDown();
    }
    // A gesture on the skin that sets "p" to each value given.
    void Gesture(const std::vector<double>& values)
    {
        // An empty list still begins and ends the capture, which gives a gesture without a change
        // of its own.
        gesture.BeginCapture();
        for (const double value : values)
            Param("p")->SetValue(value);
        gesture.EndCapture();
    }

    Core::CCapture gesture;
    CCountingHistory history;
};

TEST_F(SkinWidgetUndoSnapshotTest, AGestureWithChangesSavesOneStateAfterTheEventSawTheCounter)
{
    widget->SetUndoHistory(&history);
    int counterAtEvent = -1;
    int savedAtEvent = -1;
    // Both numbers are sampled inside the event, because afterwards the counter is back at zero
    // and the state is already saved.
    CRunOnEvent listener(
        [&]
        {
            counterAtEvent = widget->GetEditCount();
            savedAtEvent = history.saved;
        });
    widget->GetUndoSnapshotEvent().Connect(&listener);

    Gesture({2.0, 4.0});
    EXPECT_GT(counterAtEvent, 0);
    EXPECT_EQ(savedAtEvent, 0) << "the event comes before the state is saved";
    EXPECT_EQ(history.saved, 1);
    EXPECT_EQ(widget->GetEditCount(), 0) << "the counter starts again after the state";
    // The listener lives on the stack, so it is disconnected before it goes out of scope and the
    // event is left without a dangling pointer.
    widget->GetUndoSnapshotEvent().RemoveAllOf(&listener);
}

TEST_F(SkinWidgetUndoSnapshotTest, NoStateWithoutChangesHistoryOrWhileRestoring)
{
    struct CRow
    {
        const char* what;
        bool withHistory;
        bool restoring;
        std::vector<double> values;
    };
    // The row without a change has to come first. The other two leave their edits counted, and
    // with a usable history even an empty gesture would then save a state.
    const CRow rows[] = {
        {"a gesture without a change", true, false, {}},
        {"no history", false, false, {6.0}},
        {"the history restoring", true, true, {7.0}},
    };
    for (const CRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        history.saved = 0;
        history.restoring = row.restoring;
        widget->SetUndoHistory(row.withHistory ? &history : nullptr);
        CNotifyCounter snapshots;
        widget->GetUndoSnapshotEvent().Connect(&snapshots);
        // The counter is not reset between rows, so each row compares with its own starting value.
        const int before = widget->GetEditCount();
        Gesture(row.values);
        EXPECT_EQ(snapshots.count, 0);
        EXPECT_EQ(history.saved, 0);
        EXPECT_EQ(widget->GetEditCount() > before, !row.values.empty())
            << "changes stay counted for a later state";
        widget->GetUndoSnapshotEvent().RemoveAllOf(&snapshots);
    }
}

TEST_F(SkinWidgetUndoSnapshotTest, ChangesCountedOutsideAGestureGoIntoTheNextGesturesState)
{
    widget->SetUndoHistory(&history);
    widget->GetChangeCounterIncrement().Execute();
    EXPECT_EQ(history.saved, 0);
    // The gesture changes nothing itself. The one edit counted before it is enough to save a state
    // and clear the counter.
    Gesture({});
    EXPECT_EQ(history.saved, 1);
    EXPECT_EQ(widget->GetEditCount(), 0);
}

TEST_F(SkinWidgetUndoSnapshotTest, OnlyTheEndOfTheOutermostGestureSavesAState)
{
    widget->SetUndoHistory(&history);
    Core::CCapture inner;
    widget->GetSkinData().AddCapture(inner);
    gesture.BeginCapture();
    inner.BeginCapture();
    Param("p")->SetValue(8.0);
    // The outer gesture is still open here, so the change to 8 must wait. It goes into a single
    // state when the outer one ends.
    inner.EndCapture();
    EXPECT_EQ(history.saved, 0);
    gesture.EndCapture();
    EXPECT_EQ(history.saved, 1);
    widget->GetSkinData().RemoveCapture(inner);
}

TEST_F(SkinWidgetUndoSnapshotTest, AListenerThatTakesTheHistoryAwayGetsNoStateSaved)
{
    widget->SetUndoHistory(&history);
    // The listener removes the history in the middle of the snapshot, between the event and the
    // save. The history therefore has to be looked at again after the event, and a pointer taken
    // earlier must not be used.
    CRunOnEvent detach([&] { widget->SetUndoHistory(nullptr); });
    widget->GetUndoSnapshotEvent().Connect(&detach);
    Gesture({9.0});
    EXPECT_EQ(history.saved, 0);
    widget->GetUndoSnapshotEvent().RemoveAllOf(&detach);
}

TEST_F(SkinWidgetUndoSnapshotTest, TheModelChangeNotifierFiresTheModelChangedEventOnlyWithAWindow)
{
    CNotifyCounter changed;
    widget->GetModelChangedEvent().Connect(&changed);
    widget->GetModelChangeNotifier().Execute();
    EXPECT_EQ(changed.count, 1);
    // Without its window the widget still accepts the notifier's command but passes nothing on, so
    // the count stays at 1.
    widget->DestroySystemObject();
    widget->GetModelChangeNotifier().Execute();
    EXPECT_EQ(changed.count, 1);
    widget->GetModelChangedEvent().RemoveAllOf(&changed);
}
} // namespace Orvik::AppEngine::Testing
