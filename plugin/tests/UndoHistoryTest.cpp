/*
 * Exercises the undo history of a plugin built by a test harness. Each test edits parameters,
 * strings, curves or custom property slots, calls SaveState, then steps with Undo and Redo and
 * reads the values back through the plugin. SaveState has to follow the edit, because a step
 * records the state as it stands at that moment and Undo goes back to the step saved before it.
 */
#include "dsp/IAudioData.h"
#include "math/CConstantFunction.h"
#include "plugin/tests/CStateHarness.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvik::Audio::Plugin;
using namespace Orvik::Audio::Plugin::Testing;

// Looks the slot's value up by interface identity, so the cast from the untyped result is to the
// very type asked for. The result is null for a slot without audio data, and the tests compare the
// addresses themselves.
const Orvik::Audio::DSP::IAudioData* UndoSlotData(CAudioPluginInternals& internals, int slot)
{
    const auto& value = internals.GetInputCustomProperties()[slot].GetValue();
    return static_cast<const Orvik::Audio::DSP::IAudioData*>(
        value.GetInterface(Orvik::Runtime::TTypeIdentity<Orvik::Audio::DSP::IAudioData>::Id));
}

class UndoHistory : public testing::Test
{
protected:
    // Passed to each harness and declared in the fixture, so it outlives the harness local to the
    // test body.
    CTestRoots m_roots;
};

TEST_F(UndoHistory, AnEditThenUndoRestoresTheStateAndRedoTheEdit)
{
    CStateHarness harness(m_roots);
    CAudioPluginInternals& plugin = *harness.internals;
    Orvik::Serialization::CIncrementalHistoryManager& history = plugin.GetUndoHistory();
    EXPECT_EQ(&history, plugin.GetGUIConnections().GetUndoHistory());
    // The cast turns the plugin's address into that of its ISerializable base, so both sides of
    // the comparison name the same subobject.
    EXPECT_EQ(static_cast<Orvik::Serialization::ISerializable*>(&plugin),
              plugin.GetGUIConnections().GetState());

    (*harness.adapters)[2].SetValue(1.5);
    // This first step is the baseline for the undo: parameter 2 at 1.5, the other two at 0.0, the
    // string still "first" and slot 1 empty.
    history.SaveState();
    // "Bypass" is locked against presets only: an undo step restores it.
    (*harness.adapters)[0].SetValue(1.0);
    (*harness.adapters)[1].SetValue(7.5);
    plugin.GetInputStrings()[0].SetValue("second");
    plugin.GetInputCurves()[0].Adopt(new Orvik::Math::CConstantFunction(0.25));
    plugin.GetInputCustomProperties()[1].Adopt(MakeImpulse(200, 48000.0, 2));
    history.SaveState();
    ASSERT_TRUE(history.CanUndo());

    history.Undo();
    // The restoring state must have ended by the time Undo returns.
    EXPECT_FALSE(history.IsRestoring());
    EXPECT_EQ(0.0, (*harness.adapters)[0].GetValue());
    EXPECT_EQ(0.0, (*harness.adapters)[1].GetValue());
    EXPECT_EQ(1.5, (*harness.adapters)[2].GetValue()) << "unchanged by the edit";
    EXPECT_STREQ("first", plugin.GetInputStrings()[0].GetValue());
    // Only a change away from the edited constant 0.25 is checked; the baseline curve's own value
    // is not pinned down.
    EXPECT_NE(0.25, plugin.GetInputCurves()[0].GetValue().Evaluate(0.0));
    EXPECT_EQ(nullptr, UndoSlotData(plugin, 1));

    ASSERT_TRUE(history.CanRedo());
    history.Redo();
    EXPECT_EQ(1.0, (*harness.adapters)[0].GetValue());
    EXPECT_EQ(7.5, (*harness.adapters)[1].GetValue());
    EXPECT_STREQ("second", plugin.GetInputStrings()[0].GetValue());
    EXPECT_EQ(0.25, plugin.GetInputCurves()[0].GetValue().Evaluate(0.0));
    ASSERT_NE(nullptr, UndoSlotData(plugin, 1));
    EXPECT_EQ(200u, UndoSlotData(plugin, 1)->GetSamplesCount());
}

// Undo steps hold the impulse responses by reference: undo and redo bring
// back the very data each step saw, no copy made, and a step keeps its data
// after the slot let it go.
TEST_F(UndoHistory, StepsShareTheImpulseResponsesInsteadOfCopyingThem)
{
    CStateHarness harness(m_roots);
    CAudioPluginInternals& plugin = *harness.internals;
    Orvik::Serialization::CIncrementalHistoryManager& history = plugin.GetUndoHistory();
    plugin.GetInputCustomProperties()[1].Adopt(MakeImpulse(4800, 48000.0, 1));
    const Orvik::Audio::DSP::IAudioData* first = UndoSlotData(plugin, 1);
    history.SaveState();
    plugin.GetInputCustomProperties()[1].Adopt(MakeImpulse(4800, 48000.0, 2));
    const Orvik::Audio::DSP::IAudioData* second = UndoSlotData(plugin, 1);
    history.SaveState();
    plugin.FlushInputObjects();
    // The two addresses must differ, or the comparisons below would hold even if Undo and Redo did
    // nothing.
    ASSERT_TRUE(first != nullptr && second != nullptr && first != second);

    history.Undo();
    EXPECT_EQ(first, UndoSlotData(plugin, 1));
    history.Redo();
    EXPECT_EQ(second, UndoSlotData(plugin, 1));
    // A second undo shows that the redo did not drop the data of the first step.
    history.Undo();
    EXPECT_EQ(first, UndoSlotData(plugin, 1));
}

TEST_F(UndoHistory, KeepsAtMostTheOptionsSteps)
{
    CPluginOptions options;
    options.undoHistorySize = 2;
    CStateHarness harness(m_roots, 1, options);
    Orvik::Serialization::CIncrementalHistoryManager& history = harness.internals->GetUndoHistory();
    for (int step = 1; step <= 4; ++step)
    {
        (*harness.adapters)[1].SetValue(step);
        history.SaveState();
    }
    // Four saves with a limit of 2 leave the steps for values 3 and 4. The count includes the
    // current step, so one undo reaches 3.0 and nothing older remains.
    EXPECT_EQ(2, history.GetCount());
    history.Undo();
    EXPECT_EQ(3.0, (*harness.adapters)[1].GetValue());
    EXPECT_FALSE(history.CanUndo());
}
} // namespace
