/*
 * Drives CPluginSettingsDialog on its own and through the editor's OpenPresetSettings and
 * OpenGlobalSettings. The editor's calls run a modal loop, so a test posts a private message to
 * the host window first; the loop delivers it, and the host's procedure finds the dialog and runs
 * the test's step on it. The step has to end the dialog, or the opening call does not return.
 * Afterwards the tests compare the MIDI settings, the preset's modified flag, the global settings,
 * their file and the message boxes with what OK or Cancel should leave. The page and record tests
 * create the dialog directly, without a modal loop.
 */
#include "plugin/gui/tests/CReadOnlyFolder.h"
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "plugin/gui/settings/CPluginSettingsDialog.h"
#include "plugin/gui/settings/CSilentMIDICCMessage.h"

#include "plugin/IMIDICCMessage.h"
#include "plugin/IMIDIController.h"
#include "plugin/TAtomicValue.h"
#include "plugin/gui/midi/CMIDILearnExclusion.h"
#include "plugin/gui/midi/CMIDILearner.h"

#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/IHistoryManager.h"
#include "gui/WindowProperties.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Timers.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
// Lies in the range from WM_APP that is left to applications, so it cannot be mistaken for a
// system message. It must also differ from the other private message used below, WM_APP + 12.
constexpr wl::UINT kDialogProbe = wl::WM_APP + 11;

// Gives an empty string when the file cannot be opened, so a caller that compares contents must
// first make sure that the text is not empty.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// SendMessage returns after the button has handled the click; the pump then delivers whatever the
// click posted, so that callers can check the result at once.
void Click(GUI::IWidget* widget)
{
    wl::SendMessage(widget->GetNativeHandle(), wl::BM_CLICK, 0, 0);
    wl::headless::Pump();
}

class SettingsDialogTest : public SkinGUITest
{
protected:
    using Step = std::function<void(CPluginSettingsDialog&)>;

    // The settings dialog among the windows owned by the host's window tree.
    CPluginSettingsDialog* FindDialog() const
    {
        // GW_HWNDFIRST gives the first window on the host's own level, so the walk covers the
        // host's siblings and not its children. The cast yields null for windows of another class,
        // and the walk goes on past them.
        for (wl::HWND window = wl::GetWindow(host, wl::GW_HWNDFIRST); window != nullptr;
             window = wl::GetWindow(window, wl::GW_HWNDNEXT))
        {
            if (auto* dialog = dynamic_cast<CPluginSettingsDialog*>(GUI::GetWindowBaseFromHandle(window)))
                return dialog;
        }
        return nullptr;
    }

    // Runs the step inside the modal loop of the dialog that the opener
    // shows; the step closes the dialog.
    void Open(const std::function<void()>& opener, const Step& step)
    {
        // Shows that the step really ran. Without it a dialog that did not open would skip the
        // expectations inside the step, and the test could still pass.
        bool ran = false;
        SetProcedure(
            [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (message != kDialogProbe)
                    return wl::DefWindowProc(hwnd, message, wParam, lParam);
                CPluginSettingsDialog* dialog = FindDialog();
                // An EXPECT, since the lambda returns a value and a fatal ASSERT needs a void
                // function. The null check below therefore has to stand on its own.
                EXPECT_NE(dialog, nullptr);
                if (dialog != nullptr)
                {
                    ran = true;
                    step(*dialog);
                }
                return 0;
            });
        // Posted before the opener is called, because the opener blocks until the dialog ends. The
        // message waits in the queue until the dialog's own loop fetches it.
        wl::PostMessage(host, kDialogProbe, 0, 0);
        opener();
        // The procedure refers to locals of this call, so it must be taken off before they go. The
        // pump afterwards clears messages that the closed dialog left in the queue.
        SetProcedure(nullptr);
        wl::headless::Pump();
        EXPECT_TRUE(ran);
    }
    // Tab numbers 0, 1 and 2 ask for a page; -1 states no wish and opens the tab remembered from
    // the last time.
    void OpenPreset(int tab, const Step& step)
    {
        Open([this, tab] { gui->OpenPresetSettings(tab); }, step);
    }
    void OpenGlobal(const Step& step)
    {
        Open([this] { gui->OpenGlobalSettings(); }, step);
    }
    // A missing title becomes an empty string, because a std::string must not be built from a null
    // pointer.
    static std::string SelectedTitle(CPluginSettingsDialog& dialog)
    {
        const char* title = dialog.GetTabTitle(dialog.GetTabs().GetSelectedIndex());
        return title != nullptr ? title : "";
    }

    // Dereferences the controller without a check, so a test that sets the controller to null must
    // not call this.
    IMIDIController& MIDI() { return *Connections().GetMIDIController(); }
};

// One set of constructor arguments and the pages expected from it. "General" appears when the skin
// settings or the refresh rate are offered, and a control page appears when it has at least one
// setting.
struct TabsRow
{
    bool skins;
    bool refreshRate;
    int inputs;
    int outputs;
    std::vector<std::string> titles;
    // SelectTab of 0, 1 and 2, then the position selected after each.
    std::vector<int> selected;
};

TEST_F(SettingsDialogTest, PagesFollowTheInputsAndSelectTabSkipsAMissingGeneralPage)
{
    // SelectTab takes a page number, not a position. In the first row "General" is missing, so
    // page 1 is at position 0 and page 2 at position 1. In the fourth row the input page is
    // missing, and pages 1 and 2 both end at position 1. The last row has a single page, which
    // stays selected whatever is asked.
    const TabsRow rows[] = {
        {false, false, 3, 2, {"Control Input", "Control Output"}, {0, 0, 1}},
        {true, false, 3, 2, {"General", "Control Input", "Control Output"}, {0, 1, 2}},
        {false, true, 3, 2, {"General", "Control Input", "Control Output"}, {0, 1, 2}},
        {false, true, 0, 2, {"General", "Control Output"}, {0, 1, 1}},
        {false, false, 3, 0, {"Control Input"}, {0, 0, 0}},
    };
    for (const TabsRow& row : rows)
    {
        SCOPED_TRACE(row.titles.size());
        CSilentMIDICCMessage message;
        DataModel::CCaptureText skin("skin.xml");
        CMIDICCSettings inputs;
        inputs.GetElements().SetSize(row.inputs, true);
        CMIDICCSettings outputs;
        outputs.GetElements().SetSize(row.outputs, true);
        // The dialog is given the address of the rate, so the rate is declared first and is
        // destroyed after the dialog.
        TAtomicValue<double> rate(20.0);
        TAtomicValue<bool> send(false);
        CPluginSettingsDialog dialog(message, skin, {}, inputs, {}, outputs,
                                     row.refreshRate ? &rate : nullptr, nullptr, nullptr, nullptr, send);
        dialog.ShowSkinSettings(row.skins);
        ASSERT_TRUE(dialog.CreateNativeWindow(host));
        wl::headless::Pump();
        ASSERT_EQ(dialog.GetTabCount(), static_cast<int>(row.titles.size()));
        for (int i = 0; i < dialog.GetTabCount(); ++i)
            EXPECT_EQ(dialog.GetTabTitle(i), row.titles[static_cast<std::size_t>(i)]);
        EXPECT_EQ(dialog.GetTabs().GetSelectedIndex(), 0);
        for (int index = 0; index < 3; ++index)
        {
            dialog.SelectTab(index);
            EXPECT_EQ(dialog.GetTabs().GetSelectedIndex(), row.selected[static_cast<std::size_t>(index)])
                << index;
        }
        // A negative index must leave the selection where the last pass of the loop put it,
        // instead of falling back to the first page.
        const int before = dialog.GetTabs().GetSelectedIndex();
        dialog.SelectTab(-1);
        EXPECT_EQ(dialog.GetTabs().GetSelectedIndex(), before);
    }
}

// The tab is remembered both after the Cancel button and after WM_CLOSE. Opening on 2 and then on
// -1 gives "Control Output"; opening on 1 replaces the memory, so the next -1 gives "Control
// Input".
TEST_F(SettingsDialogTest, TheRememberedTabSurvivesCancelAndAFreshTabWins)
{
    Connect();
    Attach();
    OpenPreset(2,
               [](CPluginSettingsDialog& dialog)
               {
                   EXPECT_EQ(SelectedTitle(dialog), "Control Output");
                   dialog.GetCancelButton().Click();
               });
    OpenPreset(-1,
               [](CPluginSettingsDialog& dialog)
               {
                   EXPECT_EQ(SelectedTitle(dialog), "Control Output");
                   dialog.GetCancelButton().Click();
               });
    OpenPreset(1,
               [](CPluginSettingsDialog& dialog)
               {
                   EXPECT_EQ(SelectedTitle(dialog), "Control Input");
                   // Posted rather than sent, so the window closes from the dialog's loop after
                   // this step has returned and no longer uses the dialog.
                   wl::PostMessage(dialog.GetNativeHandle(), wl::WM_CLOSE, 0, 0);
               });
    OpenPreset(-1,
               [](CPluginSettingsDialog& dialog)
               {
                   EXPECT_EQ(SelectedTitle(dialog), "Control Input");
                   dialog.GetCancelButton().Click();
               });
    // Each mode remembers its own tab.
    OpenGlobal(
        [](CPluginSettingsDialog& dialog)
        {
            // The preset settings last showed "Control Input", so "General" here proves that the
            // two modes do not share their memory.
            EXPECT_EQ(SelectedTitle(dialog), "General");
            dialog.GetCancelButton().Click();
        });
}

TEST_F(SettingsDialogTest, ARecordReselectsTheSameTabPositionWhateverTheTabs)
{
    CSilentMIDICCMessage message;
    DataModel::CCaptureText skin("skin.xml");
    CMIDICCSettings settings;
    settings.GetElements().SetSize(2, true);
    TAtomicValue<bool> send(false);
    TAtomicValue<double> rate(20.0);
    // The record is all that links the two dialogs: the first one is destroyed at the end of the
    // block, before the second is made.
    Serialization::CMemDataObject record;
    {
        CPluginSettingsDialog dialog(message, skin, {}, settings, {}, settings, &rate, nullptr, nullptr,
                                     nullptr, send);
        ASSERT_TRUE(dialog.CreateNativeWindow(host));
        dialog.SelectTab(CPluginSettingsDialog::kInputTab);
        EXPECT_TRUE(dialog.Serialize(record));
    }
    // Starts at a value that is not expected, so a read that reports success without writing
    // anything is noticed.
    int value = -1;
    EXPECT_TRUE(record.ReadInt("v", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(record.ReadInt("tab", value));
    // With "General" present the input page is at position 1, and the position is what gets
    // stored.
    EXPECT_EQ(value, 1);
    // Without "General" position 1 is "Control Output".
    CPluginSettingsDialog fewer(message, skin, {}, settings, {}, settings, nullptr, nullptr, nullptr, nullptr,
                                send);
    fewer.ShowSkinSettings(false);
    ASSERT_TRUE(fewer.CreateNativeWindow(host));
    // Restores the bare position, so position 1 now means another page than the one that was
    // saved.
    EXPECT_TRUE(fewer.DeSerialize(record));
    EXPECT_EQ(fewer.GetTabs().GetSelectedIndex(), 1);
    EXPECT_STREQ(fewer.GetTabTitle(1), "Control Output");
    Serialization::CMemDataObject empty;
    // A record without the expected values is refused, and the caller learns of it from the
    // result.
    EXPECT_FALSE(fewer.DeSerialize(empty));
}

TEST_F(SettingsDialogTest, PresetOkWithUseGlobalInputCopiesTheGlobalAssignments)
{
    Connect();
    Attach();
    Serialization::IHistoryManager& history = *Connections().GetUndoHistory();
    // Drops what Connect and Attach may have recorded and starts from one known state, so that
    // CanUndo at the end does not depend on the setup.
    history.Clear();
    history.SaveState();
    // Copied from the controller's settings so that the global set has the same number of
    // elements. The preset's own element gets 12 afterwards, so a final 77 can come from nowhere
    // but the global set.
    CMIDICCSettings global(MIDI().GetInputSettings());
    global.GetAt(0)->SetNumber(77);
    global.GetAt(0)->SetMIDIEnabled(true);
    Settings().SetInputCCSettings(global);
    Settings().SetMIDIOutForInputParamsEnabled(true);
    MIDI().GetInputSettings().GetAt(0)->SetNumber(12);
    MIDI().GetOutputSettings().GetAt(0)->SetNumber(13);
    // Both flags start off, so one click in the step turns the input flag on, and the output flag
    // shows whether OK touches the side that was left alone.
    Connections().GetUseGlobalInputSettings()->SetValue(false);
    Connections().GetUseGlobalOutputSettings()->SetValue(false);
    GUI::Widgets::Testing::CCounter stateChanged;
    gui->GetChangedEvent().AddListener(&stateChanged);
    OpenPreset(1,
               [](CPluginSettingsDialog& dialog)
               {
                   CMIDICCSettingsPane& input = dialog.GetInputPane();
                   // An edit made before following the global settings is dropped.
                   input.GetMasters().channel->SetValue(9.0);
                   Click(input.GetUseGlobalBox());
                   dialog.GetOkButton().Click();
               });
    // The counter is a local variable and the editor's event outlives it, so it has to be removed
    // before the test ends.
    gui->GetChangedEvent().RemoveAllOf(&stateChanged);
    const IMIDICCSetting& input = *MIDI().GetInputSettings().GetAt(0);
    EXPECT_EQ(input.GetNumber(), 77);
    EXPECT_TRUE(input.IsMIDIEnabled());
    // The channel 9 typed in the dialog must be gone, because the global element replaced the
    // edited one as a whole.
    EXPECT_NE(input.GetChannel(), 9);
    // The choice to send MIDI for input parameters belongs to the global input settings as well
    // and comes along with the assignments.
    EXPECT_TRUE(MIDI().IsMIDIOutForInputParamsEnabled());
    EXPECT_TRUE(Connections().GetUseGlobalInputSettings()->GetValue());
    EXPECT_FALSE(Connections().GetUseGlobalOutputSettings()->GetValue());
    // The output side does not follow the global settings, so its number 13 stays.
    EXPECT_EQ(MIDI().GetOutputSettings().GetAt(0)->GetNumber(), 13);
    EXPECT_TRUE(gui->IsPresetModified());
    EXPECT_TRUE(history.CanUndo());
    EXPECT_GE(stateChanged.count, 1);
}

TEST_F(SettingsDialogTest, PresetOkWithoutChangesStillMarksThePreset)
{
    Connect();
    Attach();
    ASSERT_FALSE(gui->IsPresetModified());
    OpenPreset(-1, [](CPluginSettingsDialog& dialog) { dialog.GetOkButton().Click(); });
    // OK marks the preset as modified without comparing old and new values; opening the dialog and
    // confirming it is enough.
    EXPECT_TRUE(gui->IsPresetModified());
}

TEST_F(SettingsDialogTest, CancelAndEscapeApplyNothing)
{
    Connect();
    Attach();
    // A known channel, different from the 11 that the step enters, so that an edit applied by
    // mistake shows up.
    MIDI().GetInputSettings().GetAt(0)->SetChannel(4);
    const std::function<void(CPluginSettingsDialog&)> closers[] = {
        [](CPluginSettingsDialog& dialog) { dialog.GetCancelButton().Click(); },
        [](CPluginSettingsDialog& dialog)
        {
            // Key presses go to the window with the focus, so the dialog must have it before
            // Escape is pressed.
            wl::SetFocus(dialog.GetNativeHandle());
            wl::headless::Key(wl::VK_ESCAPE, true);
            wl::headless::Key(wl::VK_ESCAPE, false);
        },
        [](CPluginSettingsDialog& dialog) { wl::PostMessage(dialog.GetNativeHandle(), wl::WM_CLOSE, 0, 0); },
    };
    // The three ways to leave the dialog run on the same editor, so a change that one of them let
    // through would also fail the later passes.
    for (const auto& close : closers)
    {
        OpenPreset(1,
                   [&close](CPluginSettingsDialog& dialog)
                   {
                       dialog.GetInputPane().GetMasters().channel->SetValue(11.0);
                       // Learning is still on when the dialog closes, so closing has to cope with
                       // an active learner as well as with the edited value.
                       Click(dialog.GetInputPane().GetRows()[0].learn);
                       close(dialog);
                   });
        EXPECT_EQ(MIDI().GetInputSettings().GetAt(0)->GetChannel(), 4);
        EXPECT_FALSE(gui->IsPresetModified());
    }
    OpenGlobal([](CPluginSettingsDialog& dialog) { dialog.GetCancelButton().Click(); });
    // Cancelling must not even create the file. Nothing earlier in this test saves the global
    // settings.
    EXPECT_FALSE(std::filesystem::exists(Paths().GetGlobalSettingsFilePath()));
}

// The host closes the editor while the dialog is open and learning: the
// dialog goes with the editor's window, learning stops, nothing is applied.
TEST_F(SettingsDialogTest, TheHostClosingTheEditorEndsTheDialogAndItsLearning)
{
    Connect();
    Attach();
    CMIDILearnExclusion& exclusion = gui->GetMIDILearnExclusion();
    // Stands for a learner that belongs to a control's menu. It is bound to input 2, while the
    // dialog learns on input 1, so the two do not share a setting.
    CMIDILearner menu(MIDI().GetLastMessage(), *MIDI().GetInputSettings().GetAt(2), false);
    exclusion.Add(menu);
    OpenPreset(1,
               [this](CPluginSettingsDialog& dialog)
               {
                   Click(dialog.GetInputPane().GetRows()[1].learn);
                   EXPECT_TRUE(dialog.GetInputPane().GetRows()[1].learnSwitch->IsLearning());
                   // Detaching destroys the dialog while its own step is still running. It must
                   // stay the last statement, since the reference to the dialog is no good
                   // afterwards.
                   gui->Detach();
               });
    EXPECT_EQ(FindDialog(), nullptr);
    EXPECT_FALSE(gui->IsPresetModified());
    // Only the menu's learner is left in the exclusion.
    menu.SetEnabled(true);
    EXPECT_TRUE(menu.IsEnabled());
    // The exclusion belongs to the editor and outlives this local learner, so the learner has to
    // be taken out by hand.
    exclusion.Remove(menu);
}

TEST_F(SettingsDialogTest, UseGlobalSkinDisablesThePathAndBrowseWithoutChangingThePath)
{
    Connect();
    Attach();
    // The "use global skin" box starts ticked because the editor uses the default skin. That is
    // why the path and the browse button are first expected to be disabled.
    ASSERT_TRUE(gui->IsUsingDefaultSkin());
    OpenPreset(0,
               [](CPluginSettingsDialog& dialog)
               {
                   CGeneralSettingsPane& general = dialog.GetGeneralPane();
                   ASSERT_NE(general.GetUseGlobalSkinBox(), nullptr);
                   EXPECT_EQ(general.GetRefreshRateBox(), nullptr);
                   const std::string path = general.GetSkinFileBox().GetText();
                   EXPECT_FALSE(general.GetSkinFileBox().IsEnabled());
                   EXPECT_FALSE(general.GetBrowseButton().IsEnabled());
                   Click(general.GetUseGlobalSkinBox());
                   EXPECT_TRUE(general.GetSkinFileBox().IsEnabled());
                   EXPECT_TRUE(general.GetBrowseButton().IsEnabled());
                   Click(general.GetUseGlobalSkinBox());
                   EXPECT_FALSE(general.GetSkinFileBox().IsEnabled());
                   EXPECT_FALSE(general.GetBrowseButton().IsEnabled());
                   // Two clicks bring the box back to its first state. The path text must be the
                   // same as before, since ticking the box disables the field but does not clear
                   // it.
                   EXPECT_EQ(general.GetSkinFileBox().GetText(), path);
                   dialog.GetCancelButton().Click();
               });
    OpenGlobal(
        [](CPluginSettingsDialog& dialog)
        {
            CGeneralSettingsPane& general = dialog.GetGeneralPane();
            // The global settings have nothing above them to follow, so the box is missing and the
            // path can be edited at once. The refresh rate is offered here and not in the preset
            // settings.
            EXPECT_EQ(general.GetUseGlobalSkinBox(), nullptr);
            ASSERT_NE(general.GetRefreshRateBox(), nullptr);
            EXPECT_TRUE(general.GetSkinFileBox().IsEnabled());
            EXPECT_TRUE(general.GetBrowseButton().IsEnabled());
            EXPECT_STREQ(general.GetRefreshRateBox()->GetText(), "50");
            dialog.GetCancelButton().Click();
        });
}

TEST_F(SettingsDialogTest, GlobalOkWritesTheFileWithTheFactoryDefaultForAMissingSkin)
{
    Connect();
    Attach();
    // No file is written under this name, so the dialog must show the factory default in its
    // place, and OK then stores that default as the skin.
    Settings().SetSkinFile((UserSkins() + "/gone.xml").c_str());
    OpenGlobal(
        [this](CPluginSettingsDialog& dialog)
        {
            CGeneralSettingsPane& general = dialog.GetGeneralPane();
            EXPECT_EQ(std::string(general.GetSkinFileBox().GetText()), FactoryDefault());
            general.GetRefreshRateBox()->GetBinding().SetValue("30");
            dialog.GetOkButton().Click();
        });
    EXPECT_EQ(std::string(Settings().GetSkinFile().GetCString()), FactoryDefault());
    EXPECT_DOUBLE_EQ(Settings().GetOutputRefreshRate(), 30.0);
    const std::string file = ReadFile(Paths().GetGlobalSettingsFilePath());
    EXPECT_NE(file.find("outputRefreshRate"), std::string::npos);
}

// A global settings file that cannot be saved is left as it was, with a log
// line, and a box tells the user which file and why.
TEST_F(SettingsDialogTest, AnUnsavedGlobalChangeKeepsTheOldFileAndTellsTheUserWhy)
{
    Connect();
    Attach();
    const std::string path = Paths().GetGlobalSettingsFilePath();
    // One way to make saving fail. The optional folder guard is passed in by the loop, so the
    // read-only state lasts until the inner block ends and not just during arrange.
    struct Row
    {
        const char* name;
        // Makes the save fail; empty when it could, else why not.
        std::function<std::string(std::optional<CReadOnlyFolder>&)> arrange;
        std::string reason;
        int logLines;
    };
    const Row rows[] = {
        {"a read-only settings folder",
         [&](std::optional<CReadOnlyFolder>& readOnly)
         {
             readOnly.emplace(std::filesystem::path(path).parent_path().string());
             return readOnly->WhyWritable();
         },
         std::strerror(EACCES), 1},
        {"a folder in the file's place",
         [&](std::optional<CReadOnlyFolder>&)
         {
             // A folder cannot take the name while the file is there, so the file is removed
             // first. The path then exists but cannot be written as a file.
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
             return std::string();
         },
         "not a regular file", 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Writes a proper file again for each row, because the comparison below needs one and the
        // row's arrangement may replace it.
        ASSERT_TRUE(Settings().Save());
        const std::string before = ReadFile(path);
        ASSERT_FALSE(before.empty());
        std::string log;
        std::vector<wl::detail::ShownMessageBox> shown;
        {
            std::optional<CReadOnlyFolder> readOnly;
            const std::string writable = row.arrange(readOnly);
            if (!writable.empty())
            {
                // Where the folder stays writable the save would succeed, so the row is passed
                // over with a printed reason instead of failing.
                std::cout << "skipped: " << writable << "\n";
                continue;
            }
            // Empties the list of boxes shown so far, so that the single box counted below comes
            // from this save.
            wl::detail::TakeShownMessageBoxes();
            AnswerBoxes(1);
            // Log lines go to stderr. The capture must be ended by GetCapturedStderr before
            // another can begin, so both calls stand in the same pass of the loop.
            testing::internal::CaptureStderr();
            OpenGlobal(
                [](CPluginSettingsDialog& dialog)
                {
                    dialog.GetGeneralPane().GetRefreshRateBox()->GetBinding().SetValue("120");
                    dialog.GetOkButton().Click();
                });
            log = testing::internal::GetCapturedStderr();
            shown = wl::detail::TakeShownMessageBoxes();
        }
        // The second row leaves a folder at the path, which is removed again; it has no old text
        // to compare. In the first row the file must be unchanged, byte for byte.
        if (std::filesystem::is_directory(path))
            std::filesystem::remove(path);
        else
            EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), row.logLines) << log;
        EXPECT_NE(log.find(path), std::string::npos);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Global Settings");
        EXPECT_NE(shown[0].text.find("\"" + path + "\""), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(row.reason), std::string::npos) << shown[0].text;
        EXPECT_DOUBLE_EQ(Settings().GetOutputRefreshRate(), 120.0) << "the change holds in memory";
    }
}

TEST_F(SettingsDialogTest, WithoutAMIDIControllerOnlyTheGlobalSettingsOpen)
{
    // Cleared before Connect, so the editor is set up without a controller from the start.
    Connections().GetFields().midiController = nullptr;
    Connect();
    Attach();
    OpenGlobal(
        [](CPluginSettingsDialog& dialog)
        {
            CMIDICCSettingsPane& input = dialog.GetInputPane();
            dialog.SelectTab(CPluginSettingsDialog::kInputTab);
            // The global input page can still start learning, although there is no controller to
            // supply messages.
            Click(input.GetRows()[0].learn);
            EXPECT_EQ(input.GetRows()[0].learnSwitch->IsLearning(), true);
            dialog.GetCancelButton().Click();
        });
    // Open is not used here, because it expects the dialog to appear. The probe is posted as
    // usual, and the flag is set just when a dialog exists at the moment the probe arrives.
    bool opened = false;
    SetProcedure(
        [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
        {
            opened = opened || (message == kDialogProbe && FindDialog() != nullptr);
            return wl::DefWindowProc(hwnd, message, wParam, lParam);
        });
    wl::PostMessage(host, kDialogProbe, 0, 0);
    gui->OpenPresetSettings(-1);
    // With no modal loop to fetch it, the probe is still in the queue. This pump delivers it while
    // the procedure is in place.
    wl::headless::Pump();
    SetProcedure(nullptr);
    EXPECT_FALSE(opened);
}

// "All Controls Settings..." of a control's MIDI menu opens the preset
// settings on the control's direction.
TEST_F(SettingsDialogTest, TheMIDIMenusAllControlsEntryOpensTheInputPage)
{
    Connect();
    const std::string skin = UserSkins() + "midi.xml";
    // The skin must be chosen and written before Attach, which loads it. EXPOSED_OBJECTS names the
    // action that the test then looks up in the object dictionary.
    Settings().SetSkinFile(skin.c_str());
    WriteFile(skin, SizedSkin(200, 100, "<EXPOSED_OBJECTS object_ids='Show_dsp.input0_ControlSetup'/>"));
    Attach();
    DataModel::Objects::IConstAction* setup =
        gui->GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary()->GetAction(
            "Show_dsp.input0_ControlSetup", false);
    ASSERT_NE(setup, nullptr);
    constexpr wl::UINT kDuringMenu = wl::WM_APP + 12;
    constexpr wl::UINT_PTR kDialogTimer = 77;
    std::string opened;
    SetProcedure(
        [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
        {
            if (message == kDuringMenu)
            {
                // Four presses of Down and then Return choose "All Controls Settings...", so the
                // test depends on the position of that entry in the menu.
                for (int down = 0; down < 4; ++down)
                {
                    wl::headless::Key(wl::VK_DOWN, true);
                    wl::headless::Key(wl::VK_DOWN, false);
                }
                wl::headless::Key(wl::VK_RETURN, true, "\r");
                wl::headless::Key(wl::VK_RETURN, false);
                // A timer comes after the keys: the dialog opens once the
                // menu has ended.
                wl::SetTimer(host, kDialogTimer, 10, nullptr);
                // Moves the headless clock past the timer's 10 ms so that the timer is due without
                // real waiting.
                wl::headless::AdvanceClock(20);
                return 0;
            }
            if (message == wl::WM_TIMER && wParam == kDialogTimer)
            {
                // The timer may fire before the dialog is up. In that case it stays set and the
                // clock is moved on, so a later tick tries again.
                if (CPluginSettingsDialog* dialog = FindDialog())
                {
                    // Stopped as soon as the dialog is found, so that no further tick runs while
                    // it closes. Cancel then lets the modal loop end.
                    wl::KillTimer(host, kDialogTimer);
                    opened = SelectedTitle(*dialog);
                    dialog->Cancel();
                }
                else
                    wl::headless::AdvanceClock(20);
                return 0;
            }
            return wl::DefWindowProc(hwnd, message, wParam, lParam);
        });
    // Posted before the action runs, because the menu has its own message loop and Execute does
    // not come back until the menu has ended.
    wl::PostMessage(host, kDuringMenu, 0, 0);
    setup->Execute();
    wl::headless::Pump();
    SetProcedure(nullptr);
    EXPECT_EQ(opened, "Control Input");
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
