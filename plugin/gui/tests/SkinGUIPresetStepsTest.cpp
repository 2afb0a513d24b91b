#include "plugin/gui/tests/PresetTestSupport.h"
#include "plugin/tests/CImpulseTestFilter.h"

#include "datamodel/objects/IConstAction.h"
#include "foundation/serialization/CIncrementalHistoryManager.h"
#include "windowing/core/Window.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
// An open editor whose skin shows parameter 1 and has Undo and Redo
// buttons, over the plug-in's own undo history; parameter 1 tells which
// preset was loaded.
class PresetStepsTest : public PresetTest
{
protected:
    void SetUp() override
    {
        PresetTest::SetUp();
        const std::string skin = UserSkins() + "steps.xml";
        WriteFile(skin, SizedSkin(200, 100,
                                  "<PARAM_TEXT param_id=\"dsp.input1\"/>"
                                  "<INVISIBLE_ACTION_BUTTON action_id=\"Undo\"/>"
                                  "<INVISIBLE_ACTION_BUTTON action_id=\"Redo\"/>"));
        Settings().SetSkinFile(skin.c_str());
        Connect();
        Attach();
        ASSERT_EQ(skin, LoadedSkin());
        Settle();
    }

    Serialization::CIncrementalHistoryManager& History() { return plugin->internals->GetUndoHistory(); }
    AppEngine::IAppObjectsDictionary& Objects()
    {
        return *gui->GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary();
    }
    // The plug-in's periodic work and the editor's timers run for a while.
    void Settle()
    {
        for (int round = 0; round < 3; ++round)
        {
            plugin->timers.Tick();
            wl::headless::AdvanceClock(50);
            wl::headless::Pump();
        }
    }
    // A gesture on the skin: a click on a button, or a knob turned to the
    // value (a drag when ended later).
    void BeginGesture() { gui->GetSkinWidget().GetSkinData().BeginCapture(); }
    void EndGesture() { gui->GetSkinWidget().GetSkinData().EndCapture(); }
    void Turn(double value) { Objects().GetParam("dsp.input1", false)->SetValue(value); }
    void Knob(double value)
    {
        BeginGesture();
        Turn(value);
        EndGesture();
    }
    void Press(const char* button)
    {
        DataModel::Objects::IConstAction* action = Objects().GetAction(button, false);
        ASSERT_NE(nullptr, action) << button;
        BeginGesture();
        action->Execute();
        EndGesture();
        wl::headless::Pump();
    }
    std::string PresetPath()
    {
        const std::unique_ptr<char[]> path(plugin->internals->GetPresetFilePath());
        return path != nullptr ? path.get() : "";
    }
    // A preset at the value with an impulse response in slot 1 that the
    // state refuses after it read the parameters: its claimed length is
    // beyond what it holds.
    std::string WriteRefusedPreset(const std::string& path, double value)
    {
        plugin->internals->GetInputCustomProperties()[1].Adopt(MakeImpulse(64, 48000.0, 3));
        WritePreset(path, value);
        plugin->internals->GetInputCustomProperties()[1].Adopt(MakeImpulse(32, 48000.0, 4));
        std::string text = ReadFile(path);
        const std::string count = "samplesCount=\"64\"";
        const std::size_t at = text.find(count);
        EXPECT_NE(std::string::npos, at) << text.substr(0, 2000);
        WriteFile(path, text.replace(at, count.size(), "samplesCount=\"336000000\""));
        return path;
    }
};

// Next preset over one the state refuses: the refused one changes neither
// the values, the mark nor the history; the next preset is one step, undone
// by one Undo.
TEST_F(PresetStepsTest, ARefusedPresetInAnArrowWalkCostsNoStepAndNoMark)
{
    const std::string first = WritePreset(UserPresets() + "A1.preset", 1.0);
    WriteRefusedPreset(UserPresets() + "A2.preset", 2.0);
    WritePreset(UserPresets() + "A3.preset", 3.0);
    plugin->internals->RescanPresets();
    ASSERT_TRUE(gui->LoadPresetFromMenu(first));
    Settle();
    ASSERT_EQ(1.0, Param());
    const int steps = History().GetCount();

    AnswerBoxes(1);
    EXPECT_FALSE(gui->LoadNextPreset());
    Settle();
    EXPECT_EQ(1.0, Param());
    EXPECT_FALSE(gui->IsPresetModified());
    EXPECT_EQ(steps, History().GetCount());
    EXPECT_FALSE(History().CanRedo());

    ASSERT_TRUE(gui->LoadNextPreset());
    Settle();
    EXPECT_EQ(3.0, Param());
    EXPECT_EQ(steps + 1, History().GetCount());
    Press("Undo");
    Settle();
    EXPECT_EQ(1.0, Param());
    EXPECT_EQ(first, PresetPath());
}

// A program change to the program already current loads the preset again:
// one step, so that Undo brings back the edit it replaced.
TEST_F(PresetStepsTest, TheSameProgramAgainIsAStep)
{
    const std::string first = WritePreset(UserPresets() + "B1.preset", 1.0);
    plugin->internals->RescanPresets();
    ASSERT_TRUE(gui->LoadPresetFromMenu(first));
    Settle();
    Knob(5.0);
    Settle();
    ASSERT_EQ(5.0, Param());
    const int steps = History().GetCount();

    ASSERT_TRUE(plugin->internals->SelectPreset(plugin->internals->GetCurrentPresetIndex()));
    Settle();
    EXPECT_EQ(1.0, Param());
    EXPECT_EQ(steps + 1, History().GetCount());
    Press("Undo");
    Settle();
    EXPECT_EQ(5.0, Param());
}

// A program change applied on another thread (the plug-in's preset requests
// thread) records its step on the editor's thread as soon as that runs.
TEST_F(PresetStepsTest, AProgramChangeOnAnotherThreadIsAStepOnTheEditorsThread)
{
    const std::string first = WritePreset(UserPresets() + "E1.preset", 1.0);
    const std::string second = WritePreset(UserPresets() + "E2.preset", 2.0);
    plugin->internals->RescanPresets();
    ASSERT_TRUE(gui->LoadPresetFromMenu(first));
    Settle();
    const int steps = History().GetCount();
    // Served, as an open editor's thread is.
    wl::headless::SetServiced(wl::GetCurrentThreadId(), true);
    std::thread requests([&] { plugin->internals->LoadPresetFile(second.c_str(), nullptr); });
    requests.join();
    EXPECT_EQ(steps, History().GetCount()) << "recorded off the editor's thread";
    Settle();
    EXPECT_EQ(steps + 1, History().GetCount());
    Press("Undo");
    EXPECT_EQ(1.0, Param());
    EXPECT_EQ(first, PresetPath());
}

// A host's automation point, or a mapped MIDI controller's move, after an
// Undo is no step: Redo still brings back the preset change.
TEST_F(PresetStepsTest, AnAutomationPointAfterUndoKeepsRedo)
{
    const std::string first = WritePreset(UserPresets() + "C1.preset", 1.0);
    const std::string second = WritePreset(UserPresets() + "C2.preset", 2.0);
    plugin->internals->RescanPresets();
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"host automation", [this] { SetParam(0.5); }},
        {"a mapped MIDI controller", [this] { plugin->internals->SetInputParamFromMIDI(1, 0.25); }},
    };
    for (const auto& [source, move] : moves)
    {
        SCOPED_TRACE(source);
        ASSERT_TRUE(gui->LoadPresetFromMenu(first));
        Settle();
        ASSERT_TRUE(gui->LoadPresetFromMenu(second));
        Settle();
        Press("Undo");
        EXPECT_EQ(1.0, Param());
        // On the parameter the skin shows, within the 50 ms that used to
        // pass before a preset change was recorded.
        move();
        Settle();
        EXPECT_NE(1.0, Param()) << "nothing moved";
        ASSERT_TRUE(History().CanRedo());
        Press("Redo");
        Settle();
        EXPECT_EQ(2.0, Param());
        EXPECT_EQ(second, PresetPath());
    }
}

// A program change during a knob's drag is a step of its own: the drag's
// end records the drag, and Undo goes back to the preset, then to before it.
TEST_F(PresetStepsTest, AProgramChangeDuringADragIsItsOwnStep)
{
    const std::string first = WritePreset(UserPresets() + "D1.preset", 1.0);
    const std::string second = WritePreset(UserPresets() + "D2.preset", 2.0);
    plugin->internals->RescanPresets();
    ASSERT_TRUE(gui->LoadPresetFromMenu(first));
    Settle();
    BeginGesture();
    Turn(4.0);
    ASSERT_TRUE(plugin->internals->LoadPresetFile(second.c_str(), nullptr));
    wl::headless::Pump();
    Turn(6.0);
    EndGesture();
    Settle();
    EXPECT_EQ(6.0, Param());
    Press("Undo");
    Settle();
    EXPECT_EQ(2.0, Param());
    EXPECT_EQ(second, PresetPath());
    Press("Undo");
    Settle();
    EXPECT_EQ(first, PresetPath());
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
