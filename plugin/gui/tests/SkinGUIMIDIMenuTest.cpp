/*
 * Runs the popup menus behind two setup actions that a skin exposes, with keys injected on the
 * headless window layer. Pick queues a message for the host, executes the action and lets the host
 * procedure type the keys while the menu is open. Receive then stands in for the audio side: it
 * stores a control change and lets the GUI notice it on a timer tick. The tests check what was
 * learned, or detach the editor with the setup windows open.
 */
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "plugin/CMIDICCMessage.h"
#include "plugin/IMIDIActionTriggerSetting.h"
#include "plugin/IMIDICCSetting.h"
#include "plugin/IMIDIController.h"

#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
// The setup actions that the controller offers a skin, run through their
// menus on the headless layer.
class SkinGUIMIDIMenuTest : public SkinGUITest
{
protected:
    static constexpr wl::UINT kDuringMenu = wl::WM_APP + 18;

    void SetUp() override
    {
        SkinGUITest::SetUp();
        Connect();
        const std::string skin = UserSkins() + "midi.xml";
        Settings().SetSkinFile(skin.c_str());
        WriteFile(skin, SizedSkin(200, 100,
                                  "<EXPOSED_OBJECTS object_ids='Show_dsp.input0_ControlSetup;"
                                  "Show_NextPreset_ControlSetup'/>"));
        Attach();
    }

    void TearDown() override
    {
        SetProcedure(nullptr);
        SkinGUITest::TearDown();
    }

    // Runs the skin's action and picks the menu's item with that many Down
    // presses, or cancels with none.
    void Pick(const char* action, int downs)
    {
        DataModel::Objects::IConstAction* setup =
            gui->GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary()->GetAction(action, false);
        // A fatal assertion ends only this helper, so the calling test goes on to its own checks.
        ASSERT_NE(nullptr, setup) << action;
        SetProcedure(
            [downs](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (message != kDuringMenu)
                    return wl::DefWindowProc(hwnd, message, wParam, lParam);
                if (downs == 0)
                    Inject(wl::VK_ESCAPE, "");
                // Each Down moves one item on: one press and Return take the first item, three
                // take the third. Zero presses leave only the Escape above.
                for (int down = 0; down < downs; ++down)
                    Inject(wl::VK_DOWN, "");
                if (downs > 0)
                    Inject(wl::VK_RETURN, "\r");
                return 0;
            });
        // Posted before Execute, because the menu keeps control until a key closes it and a
        // message posted afterwards would come too late.
        wl::PostMessage(host, kDuringMenu, 0, 0);
        setup->Execute();
        wl::headless::Pump();
        SetProcedure(nullptr);
    }

    static void Inject(wl::UINT key, const char* text)
    {
        wl::headless::Key(key, true, text);
        wl::headless::Key(key, false);
    }

    // A control change from the audio side, then the GUI's next proxy tick.
    void Receive(const CMIDICCRecord& record)
    {
        CMIDICCMessage incoming;
        incoming.Set(record, false);
        Midi().GetLastMessage().CopyFrom(incoming, false);
        // The GUI looks at the stored message on its timer, so the clock must move before the
        // pump.
        wl::headless::AdvanceClock(100);
        wl::headless::Pump();
    }

    IMIDIController& Midi() { return *Connections().GetMIDIController(); }
    IMIDICCSetting& Input0() { return *Midi().GetInputSettings().GetAt(0); }
};

TEST_F(SkinGUIMIDIMenuTest, LearningAControlMakesThePresetUseItsOwnAssignments)
{
    Core::TIValue<bool>& useGlobal = *Connections().GetUseGlobalInputSettings();
    // Starts at true so that the switch to the preset's own assignments shows; the cancelled round
    // proves that opening the menu alone does not cause it.
    useGlobal.SetValue(true);
    Pick("Show_dsp.input0_ControlSetup", 0);
    EXPECT_TRUE(useGlobal.GetValue()) << "a cancelled menu changes nothing";
    EXPECT_FALSE(Input0().IsMIDIEnabled());

    Pick("Show_dsp.input0_ControlSetup", 1);
    EXPECT_TRUE(Input0().IsMIDIEnabled());
    EXPECT_FALSE(useGlobal.GetValue());
    EXPECT_TRUE(gui->IsPresetModified());
    // The input is still learning and takes channel 9 and number 21 from this record.
    Receive({9, 21, 5});
    EXPECT_EQ(9, Input0().GetChannel());
    EXPECT_EQ(21, Input0().GetNumber());
}

TEST_F(SkinGUIMIDIMenuTest, OneControlLearnsAtATime)
{
    Pick("Show_dsp.input0_ControlSetup", 1);
    // Learning here ends what the first pick began, so number 33 goes to the trigger alone.
    Pick("Show_NextPreset_ControlSetup", 1);
    Receive({2, 33, 0});
    EXPECT_EQ(33, Midi().GetNextPresetTrigger().GetNumber());
    EXPECT_TRUE(Midi().GetNextPresetTrigger().IsMIDIEnabled());
    EXPECT_NE(33, Input0().GetNumber()) << "learning the trigger stopped the control";
}

// The host closes the editor while both setup windows are open, then the
// effect goes: the teardown is clean (ASan).
TEST_F(SkinGUIMIDIMenuTest, SetupWindowsOpenWithTheEditorAndCloseWithIt)
{
    Pick("Show_dsp.input0_ControlSetup", 3);
    Pick("Show_NextPreset_ControlSetup", 3);
    gui->Detach();
    wl::headless::Pump();
    gui.reset();
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
