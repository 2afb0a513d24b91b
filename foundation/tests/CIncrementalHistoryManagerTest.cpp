/*
 * Saves states of a small target in a history, steps through them and compares the exact sequence
 * of restores and notifications. The fixture ties the target and three event listeners to one
 * shared log, and Take clears that log, runs one action and returns what the action appended.
 * Snapshots come from the target's Serialize, and Undo and Redo bring them back through its
 * DeSerialize. With the difference mode off a restore carries the whole state; with it on, just
 * the values that changed between neighbouring snapshots.
 */
#include "foundation/serialization/CIncrementalHistoryManager.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/ICommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Serialization;

using Log = std::vector<std::string>;

// The object whose history is kept: a gain, a mode and a name. It logs every
// restore with the stream's partial flag and the names it found; on a
// complete stream a missing value returns to its default.
class CTarget : public virtual ISerializable
{
public:
    explicit CTarget(Log& log) : m_log(log) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        m_lastContext = ContextOf(stream.GetContext());
        return stream.WriteDouble("gain", m_gain) && stream.WriteInt("mode", m_mode) &&
               stream.WriteString("name", m_name.c_str());
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        m_lastContext = ContextOf(stream.GetContext());
        const bool partial = stream.GetFlag();
        std::string entry = partial ? "read partial" : "read";
        // The extra word appears when a read happens while the history denies that it is
        // restoring. An expected entry without it therefore also proves that IsRestoring was true
        // during the read.
        if (m_history != nullptr && !m_history->IsRestoring())
        {
            entry += " not-restoring";
        }
        // A failed read leaves the member as it was. That is right for a partial stream, where a
        // missing value means an unchanged one, so the default is applied to complete streams
        // alone.
        if (stream.ReadDouble("gain", m_gain))
        {
            entry += " gain";
        }
        else if (!partial)
        {
            m_gain = 0;
        }
        if (stream.ReadInt("mode", m_mode))
        {
            entry += " mode";
        }
        else if (!partial)
        {
            m_mode = 0;
        }
        // The stream hands over an array that the caller must free with delete[], so the text is
        // copied into the member first.
        char* name = nullptr;
        if (stream.ReadString("name", name))
        {
            entry += " name";
            m_name = name;
            delete[] name;
        }
        else if (!partial)
        {
            m_name.clear();
        }
        m_log.push_back(entry);
        return true;
    }

    double m_gain = 0;
    int m_mode = 0;
    std::string m_name = "init";
    // Stays null until the fixture sets it, because the history needs the target's address before
    // the target can point back.
    const IHistoryManager* m_history = nullptr;
    // Mutable because the const Serialize notes its context here too.
    mutable std::string m_lastContext;

private:
    static std::string ContextOf(const Orvik::Containers::IConstNamedAttributes* context)
    {
        // A missing context and a missing attribute both end as empty text, since a string cannot
        // be built from a null pointer.
        const char* value = context != nullptr ? context->GetValue("ApplicativeContext") : nullptr;
        return value != nullptr ? value : "";
    }

    Log& m_log;
};

// A listener that turns a fired event into a log entry. It keeps the label as a bare pointer, so
// the text must outlive it; the fixture passes literals.
class CHistoryRecorder : public Orvik::Core::ICommand
{
public:
    CHistoryRecorder(Log& log, const char* label) : m_log(log), m_label(label) {}
    void Execute() override { m_log.push_back(m_label); }

private:
    Log& m_log;
    const char* m_label;
};

// A history over a target, with every event logged next to the target's restores.
struct CFixture
{
    explicit CFixture(bool differenceMode) : target(log), history(&target)
    {
        history.SetDifferenceMode(differenceMode);
        target.m_history = &history;
        history.GetStateSavedEventProvider()->AddListener(&saved);
        history.GetCanUndoChangedEventProvider()->AddListener(&undoChanged);
        history.GetCanRedoChangedEventProvider()->AddListener(&redoChanged);
    }

    // Sets the gain, saves, and returns the events of the save.
    Log SaveGain(double gain)
    {
        target.m_gain = gain;
        return Take([&] { history.SaveState(); });
    }

    // Returns a copy, so later actions cannot alter a result. Clearing first also discards entries
    // from calls made outside Take, such as a bare Undo.
    template <class F> Log Take(F action)
    {
        log.clear();
        action();
        return log;
    }

    // Members are built in this order and destroyed in reverse. The log comes first because the
    // others hold references to it, and the history comes last so that its target and listeners
    // outlive it.
    Log log;
    CHistoryRecorder saved{log, "saved"};
    CHistoryRecorder undoChanged{log, "can-undo-changed"};
    CHistoryRecorder redoChanged{log, "can-redo-changed"};
    CTarget target;
    CIncrementalHistoryManager history;
};

// One snapshot leaves nothing to go back to, so the can-undo event waits for the second. The third
// save does not change that answer and fires just the saved event.
TEST(UndoHistory, SavingFiresStateSavedAndCanUndoAtTheSecondSnapshot)
{
    CFixture f(false);
    EXPECT_EQ(f.SaveGain(1), (Log{"saved"}));
    EXPECT_FALSE(f.history.CanUndo());
    EXPECT_EQ(f.target.m_lastContext, "Undo");
    // An unchanged state is not a snapshot and fires nothing.
    EXPECT_EQ(f.Take([&] { f.history.SaveState(); }), Log{});
    EXPECT_EQ(f.history.GetCount(), 1);
    EXPECT_EQ(f.SaveGain(2), (Log{"saved", "can-undo-changed"}));
    EXPECT_TRUE(f.history.CanUndo());
    EXPECT_FALSE(f.history.CanRedo());
    EXPECT_EQ(f.SaveGain(3), (Log{"saved"}));
    EXPECT_EQ(f.history.GetCount(), 3);
}

TEST(UndoHistory, UndoAndRedoRestoreWholeSnapshots)
{
    CFixture f(false);
    f.SaveGain(1);
    f.SaveGain(2);
    f.SaveGain(3);
    f.target.m_mode = 5; // not saved: a complete restore resets it
    // Moving from the third snapshot to the second makes redo possible while undo stays possible,
    // so one event follows the read.
    EXPECT_EQ(f.Take([&] { f.history.Undo(); }), (Log{"read gain mode name", "can-redo-changed"}));
    EXPECT_EQ(f.target.m_gain, 2);
    EXPECT_EQ(f.target.m_mode, 0);
    EXPECT_EQ(f.target.m_lastContext, "Undo");
    EXPECT_EQ(f.Take([&] { f.history.Undo(); }), (Log{"read gain mode name", "can-undo-changed"}));
    EXPECT_EQ(f.target.m_gain, 1);
    EXPECT_FALSE(f.history.CanUndo());
    // At the oldest snapshot a further undo neither reads the target nor fires an event.
    EXPECT_EQ(f.Take([&] { f.history.Undo(); }), Log{});

    EXPECT_EQ(f.Take([&] { f.history.Redo(); }), (Log{"read gain mode name", "can-undo-changed"}));
    EXPECT_EQ(f.target.m_gain, 2);
    EXPECT_EQ(f.Take([&] { f.history.Redo(); }), (Log{"read gain mode name", "can-redo-changed"}));
    EXPECT_EQ(f.target.m_gain, 3);
    EXPECT_FALSE(f.history.CanRedo());
    EXPECT_EQ(f.Take([&] { f.history.Redo(); }), Log{});
    EXPECT_FALSE(f.history.IsRestoring());
}

TEST(UndoHistory, TheDifferenceModeRestoresOnlyChangedValues)
{
    CFixture f(true);
    f.target.m_name = "first";
    f.SaveGain(1);
    f.target.m_name = "second";
    // The gain is still 1, so the name alone makes this a new snapshot. The three states are
    // 1/first, 1/second and 2/second, which is why the first undo reads a gain and the second a
    // name.
    f.SaveGain(1);
    f.SaveGain(2);
    f.target.m_mode = 5; // not saved: a partial restore keeps it
    EXPECT_EQ(f.Take([&] { f.history.Undo(); }), (Log{"read partial gain", "can-redo-changed"}));
    EXPECT_EQ(f.target.m_gain, 1);
    EXPECT_EQ(f.target.m_mode, 5);
    EXPECT_EQ(f.target.m_lastContext, "Undo");
    EXPECT_EQ(f.Take([&] { f.history.Undo(); }), (Log{"read partial name", "can-undo-changed"}));
    EXPECT_EQ(f.target.m_name, "first");

    EXPECT_EQ(f.Take([&] { f.history.Redo(); }), (Log{"read partial name", "can-undo-changed"}));
    EXPECT_EQ(f.target.m_name, "second");
    EXPECT_EQ(f.Take([&] { f.history.Redo(); }), (Log{"read partial gain", "can-redo-changed"}));
    EXPECT_EQ(f.target.m_gain, 2);
    EXPECT_EQ(f.target.m_mode, 5);
}

TEST(UndoHistory, ASaveAfterUndoDropsTheNewerSnapshots)
{
    CFixture f(false);
    f.SaveGain(1);
    f.SaveGain(2);
    f.SaveGain(3);
    f.history.Undo();
    f.history.Undo();
    EXPECT_TRUE(f.history.CanRedo());
    // The history stands at the first of three snapshots. Saving 7 drops 2 and 3 and leaves 1 and
    // 7, so the count is 2, undo becomes possible and redo ends.
    EXPECT_EQ(f.SaveGain(7), (Log{"saved", "can-undo-changed", "can-redo-changed"}));
    EXPECT_FALSE(f.history.CanRedo());
    EXPECT_EQ(f.history.GetCount(), 2);
    f.history.Undo();
    EXPECT_EQ(f.target.m_gain, 1);
}

TEST(UndoHistory, TheMaximumDropsOneOldestSnapshotPerSave)
{
    CFixture f(true);
    // Saving 1 to 4 under a limit of 3 leaves 2, 3 and 4, so two undos arrive at 2 and no further
    // step back exists.
    f.history.SetMaxCount(3);
    for (int gain = 1; gain <= 4; ++gain)
    {
        f.SaveGain(gain);
    }
    EXPECT_EQ(f.history.GetCount(), 3);
    f.history.Undo();
    f.history.Undo();
    EXPECT_EQ(f.target.m_gain, 2);
    EXPECT_FALSE(f.history.CanUndo());

    CFixture g(false);
    for (int gain = 1; gain <= 10; ++gain)
    {
        g.SaveGain(gain);
    }
    // Ten snapshots are already held when the limit falls to 3. The next save adds one and removes
    // one, so the count stays at 10 instead of shrinking to the limit.
    g.history.SetMaxCount(3);
    g.SaveGain(11);
    EXPECT_EQ(g.history.GetCount(), 10);
}

TEST(UndoHistory, AMaximumOfZeroTakesNoSnapshot)
{
    CFixture f(false);
    f.history.SetMaxCount(0);
    EXPECT_EQ(f.SaveGain(1), Log{});
    // An update on an empty history would take a first snapshot, so the limit of zero must hold
    // here as well.
    EXPECT_EQ(f.Take([&] { f.history.UpdateCurrentState(); }), Log{});
    EXPECT_EQ(f.history.GetCount(), 0);
    EXPECT_FALSE(f.history.CanUndo());
}

TEST(UndoHistory, UpdatingTheCurrentStateReplacesItSilently)
{
    CFixture f(false);
    // With no current state to replace, the update takes the first snapshot, here with the default
    // gain of 0, and announces it like a save.
    EXPECT_EQ(f.Take([&] { f.history.UpdateCurrentState(); }), (Log{"saved"}));
    f.SaveGain(2);
    f.SaveGain(3);
    f.history.Undo();
    // The snapshots hold 0, 2 and 3 and the history stands at 2. The update turns that 2 into 20,
    // keeps the count at 3 and leaves the newer 3 within reach of redo.
    f.target.m_gain = 20;
    EXPECT_EQ(f.Take([&] { f.history.UpdateCurrentState(); }), Log{});
    EXPECT_EQ(f.history.GetCount(), 3);
    // Stepping away and back forces a restore, so the 20 must come from the stored snapshot and
    // not from the value just assigned.
    f.history.Undo();
    f.history.Redo();
    EXPECT_EQ(f.target.m_gain, 20);
    f.history.Redo();
    EXPECT_EQ(f.target.m_gain, 3);
}

TEST(UndoHistory, ClearingNotifiesWhatItTakesAway)
{
    CFixture f(false);
    f.SaveGain(1);
    f.SaveGain(2);
    f.SaveGain(3);
    // Standing in the middle leaves both directions open, so clearing has two changes to announce.
    f.history.Undo();
    EXPECT_EQ(f.Take([&] { f.history.Clear(); }), (Log{"can-redo-changed", "can-undo-changed"}));
    EXPECT_EQ(f.history.GetCount(), 0);
    EXPECT_FALSE(f.history.CanUndo());
    EXPECT_FALSE(f.history.CanRedo());
    EXPECT_EQ(f.Take([&] { f.history.Clear(); }), Log{});
    // The first save after clearing counts as a first snapshot again and brings no can-undo event.
    EXPECT_EQ(f.SaveGain(4), (Log{"saved"}));
}

TEST(UndoHistory, RestoringIsTrueOnlyWhileTheTargetIsRead)
{
    CFixture f(false);
    f.SaveGain(1);
    // With just two snapshots a single undo flips both answers, so two events follow the read.
    f.SaveGain(2);
    // The target logs "not-restoring" when it is read outside Undo and Redo.
    EXPECT_EQ(f.Take([&] { f.history.Undo(); }),
              (Log{"read gain mode name", "can-undo-changed", "can-redo-changed"}));
    EXPECT_FALSE(f.history.IsRestoring());

    // A history without a target accepts both calls and stays empty.
    CIncrementalHistoryManager withoutTarget(nullptr);
    withoutTarget.SaveState();
    withoutTarget.UpdateCurrentState();
    EXPECT_EQ(withoutTarget.GetCount(), 0);
}
} // namespace
