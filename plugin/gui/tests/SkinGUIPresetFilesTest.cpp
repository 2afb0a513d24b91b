/*
 * Exercises loading, saving and reverting presets, the user default and the global settings, with
 * real files and scripted dialogs. Most tests write a preset, load it, change the parameter and
 * mark the preset modified, then run one operation. They check its answer against the modified
 * flag, the parameter, the file on disk and the number of error boxes. Dialog scripts and box
 * answers have to be in place before the operation, since it does not return until they are used.
 */
#include "plugin/gui/tests/CReadOnlyFolder.h"
#include "plugin/gui/tests/PresetTestSupport.h"

#include "plugin/IMIDICCSetting.h"
#include "plugin/IMIDIController.h"

#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "math/CConstantFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
using wl::headless::ScriptedDialogRunner;

constexpr const char* kFilter = "--file-filter=Presets Files (*.preset) | *.preset";

TEST_F(PresetTest, TheLoadDialogStartsAtTheUserFolderAndThenAtTheCurrentFile)
{
    const std::string mine = WritePreset(UserPresets() + "Mine.preset", 3.0);
    chooser->Script({{nullptr, ScriptedDialogRunner::Chosen(mine), nullptr}});
    EXPECT_TRUE(gui->LoadPresetWithDialog());
    EXPECT_TRUE(LastArgumentsHold("--title=Load Preset"));
    // No preset is loaded yet, so the dialog proposes a placeholder name in the user folder.
    EXPECT_TRUE(LastArgumentsHold("--filename=" + UserPresets() + "Preset File"));
    EXPECT_TRUE(LastArgumentsHold(kFilter));
    EXPECT_EQ(3.0, Param());

    gui->UpdateCurrentPresetInfo();
    chooser->Script({{nullptr, ScriptedDialogRunner::Cancelled(), nullptr}});
    // A cancel also answers false, but unlike a failed load it must not raise a box.
    EXPECT_FALSE(gui->LoadPresetWithDialog());
    EXPECT_TRUE(LastArgumentsHold("--filename=" + mine));
    EXPECT_EQ(0, Boxes("Load Preset Error"));
}

TEST_F(PresetTest, AFileChosenToLoadThatIsInvalidOrRefusedInPartIsReportedAndChangesNothing)
{
    // Three values tell the outcomes apart: 2 is the current file, 7 the refused one and 9 the
    // unsaved edit that has to survive.
    const std::string current = WritePreset(UserPresets() + "Current.preset", 2.0);
    ASSERT_TRUE(gui->LoadPresetFile(current.c_str(), nullptr));
    gui->UpdateCurrentPresetInfo();
    // A preset at 7 whose custom property holds a class it does not take.
    const std::string refused = WritePreset(UserPresets() + "refused.preset", 7.0);
    std::string text = ReadFile(refused);
    const std::string emptyClass = Runtime::TTypeIdentity<DataModel::Objects::CEmptyDynamicPropertyValue>::Id;
    const std::size_t slot = text.find(emptyClass);
    // Stops the test if the class id is not in the file, as replace throws when given npos as its
    // position.
    ASSERT_NE(std::string::npos, slot);
    // Swapping the class id keeps the file readable as a preset, so the refusal comes from the
    // property and not from the parser.
    WriteFile(refused,
              text.replace(slot, emptyClass.size(), Runtime::TTypeIdentity<Math::CConstantFunction>::Id));
    const std::string bad = UserPresets() + "bad.preset";
    WriteFile(bad, "not a preset");
    for (const std::string& file : {bad, refused})
    {
        SCOPED_TRACE(file);
        SetParam(9.0);
        MarkModified();
        // The count runs on across the loop, so each round compares with its own starting value.
        const int boxes = Boxes("Load Preset Error");
        chooser->Script({{nullptr, ScriptedDialogRunner::Chosen(file), nullptr}});
        AnswerBoxes(1);
        EXPECT_FALSE(gui->LoadPresetWithDialog());
        EXPECT_EQ(boxes + 1, Boxes("Load Preset Error"));
        EXPECT_TRUE(gui->IsPresetModified());
        EXPECT_EQ(9.0, Param());
        const std::unique_ptr<char[]> path(plugin->internals->GetPresetFilePath());
        EXPECT_EQ(current, path.get());
        const std::unique_ptr<char[]> name(plugin->internals->GetPresetName());
        EXPECT_STREQ("Current", name.get());
    }
}

TEST_F(PresetTest, SaveAsProposesTheCurrentNameAndAddsTheExtension)
{
    const std::string warm = WritePreset(roots.FactoryPresets() + "Warm.preset", 2.0);
    ASSERT_TRUE(gui->LoadPresetFile(warm.c_str(), nullptr));
    gui->UpdateCurrentPresetInfo();
    MarkModified();
    // The chosen name has no extension, and the file checked below is "Copy.preset", so the save
    // must add it.
    chooser->Script({{nullptr, ScriptedDialogRunner::Chosen(UserPresets() + "Copy"), nullptr}});
    EXPECT_TRUE(gui->SavePresetAsWithDialog());
    EXPECT_TRUE(LastArgumentsHold("--title=Save Preset As"));
    // The current preset is a factory one, yet the proposal keeps its name and moves to the user
    // folder.
    EXPECT_TRUE(LastArgumentsHold("--filename=" + UserPresets() + "Warm"));
    EXPECT_TRUE(LastArgumentsHold(kFilter));
    EXPECT_TRUE(IsExistingFile(UserPresets() + "Copy.preset"));
    EXPECT_FALSE(gui->IsPresetModified());
}

TEST_F(PresetTest, SaveOnAFactoryPresetDoesNothing)
{
    const std::string warm = WritePreset(roots.FactoryPresets() + "Warm.preset", 2.0);
    const std::string before = ReadFile(warm);
    ASSERT_TRUE(gui->LoadPresetFile(warm.c_str(), nullptr));
    gui->UpdateCurrentPresetInfo();
    SetParam(6.0);
    MarkModified();
    // The refusal is silent: it answers false without a dialog or a box, and both the edit and the
    // factory file stay as they were.
    EXPECT_FALSE(gui->SaveCurrentPreset());
    EXPECT_TRUE(chooser->Recorded().empty());
    EXPECT_EQ(0, Boxes("Save Preset Error"));
    EXPECT_TRUE(gui->IsPresetModified());
    EXPECT_EQ(before, ReadFile(warm));
}

TEST_F(PresetTest, RevertReloadsTheFileAndReportsOneThatCannotBeRead)
{
    EXPECT_FALSE(gui->RevertPreset()) << "no preset file: nothing happens";

    const std::string mine = WritePreset(UserPresets() + "Mine.preset", 3.0);
    ASSERT_TRUE(gui->LoadPresetFile(mine.c_str(), nullptr));
    gui->UpdateCurrentPresetInfo();
    SetParam(5.0);
    MarkModified();
    EXPECT_TRUE(gui->RevertPreset());
    EXPECT_EQ(3.0, Param());
    EXPECT_FALSE(gui->IsPresetModified());

    // Cuts the file off inside its first tag while it is the current preset, so the path is valid
    // but the content cannot be read.
    WriteFile(mine, "<Preset");
    SetParam(5.0);
    MarkModified();
    AnswerBoxes(1);
    EXPECT_FALSE(gui->RevertPreset());
    EXPECT_EQ(1, Boxes("Load Preset Error"));
    EXPECT_TRUE(gui->IsPresetModified()) << "the edits are still unsaved";
    // The value is neither reset nor partly loaded: a revert that fails leaves the edit in place.
    EXPECT_EQ(5.0, Param());
}

// Each operation starts with a modified preset loaded from "Mine".
TEST_F(PresetTest, TheModifiedFlagClearsOnlyWhenALoadOrSaveSucceeded)
{
    // A plain file stands where "save as" would need a folder, so "blocker/x.preset" cannot be
    // created.
    const std::string blocker = UserPresets() + "blocker";
    WriteFile(blocker, "a file, not a folder");
    struct Case
    {
        const char* name;
        std::function<bool()> run;
        bool succeeds;
        // Null means that no box is expected, even for a case that fails.
        const char* box;
    };
    const std::vector<Case> cases = {
        {"load", [&] { return gui->LoadPresetFile((UserPresets() + "Other.preset").c_str(), nullptr); }, true,
         nullptr},
        {"load of a missing file",
         [&] { return gui->LoadPresetFile((UserPresets() + "gone.preset").c_str(), nullptr); }, false,
         nullptr},
        {"next preset", [&] { return gui->LoadNextPreset(); }, true, nullptr},
        {"previous preset", [&] { return gui->LoadPreviousPreset(); }, true, nullptr},
        {"save", [&] { return gui->SaveCurrentPreset(); }, true, nullptr},
        {"save as into a file's place",
         [&]
         {
             chooser->Script({{nullptr, ScriptedDialogRunner::Chosen(blocker + "/x.preset"), nullptr}});
             return gui->SavePresetAsWithDialog();
         },
         false, "Save Preset Error"},
        {"save as user default", [&] { return gui->SaveAsUserDefault(); }, true, nullptr},
    };
    const std::string mine = WritePreset(UserPresets() + "Mine.preset", 3.0);
    WritePreset(UserPresets() + "Other.preset", 7.0);
    // The files were written behind the manager's back, and the next and previous commands step
    // through its scanned list.
    plugin->internals->RescanPresets();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Every case starts from Mine again, so a preset loaded by the case before does not carry
        // over.
        ASSERT_TRUE(gui->LoadPresetFile(mine.c_str(), nullptr));
        gui->UpdateCurrentPresetInfo();
        MarkModified();
        if (test.box != nullptr)
            AnswerBoxes(1);
        const int boxes = test.box != nullptr ? Boxes(test.box) : 0;
        EXPECT_EQ(test.succeeds, test.run());
        // The flag must be the exact opposite of success: cleared after a load or save that
        // worked, kept after one that did not.
        EXPECT_EQ(!test.succeeds, gui->IsPresetModified());
        if (test.box != nullptr)
            EXPECT_EQ(boxes + 1, Boxes(test.box));
    }
}

TEST_F(PresetTest, ASaveIntoAReadOnlyFolderAnswersFalseAndKeepsTheOldFile)
{
    const std::string folder = UserPresets() + "locked";
    const std::string mine = WritePreset(folder + "/Mine.preset", 3.0);
    const std::string before = ReadFile(mine);
    {
        const CReadOnlyFolder readOnly(folder);
        const std::string writable = readOnly.WhyWritable();
        // Some accounts, such as root, can write despite the permissions. The save would then
        // succeed, so the test is skipped with the reason given.
        if (!writable.empty())
            GTEST_SKIP() << writable;
        ASSERT_TRUE(gui->LoadPresetFile(mine.c_str(), nullptr));
        gui->UpdateCurrentPresetInfo();
        SetParam(5.0);
        MarkModified();
        AnswerBoxes(1);
        EXPECT_FALSE(gui->SaveCurrentPreset());
    }
    EXPECT_EQ(1, Boxes("Save Preset Error"));
    EXPECT_TRUE(gui->IsPresetModified());
    EXPECT_EQ(before, ReadFile(mine));
    // The folder holds only Mine.preset, so a temporary file left by the failed save would raise
    // the count to two.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder), {})) << "no temporary file left";
}

TEST_F(PresetTest, TheUserDefaultIsSavedAndCleared)
{
    const std::string path = UserPresets() + "Default.preset";
    MarkModified();
    EXPECT_TRUE(gui->SaveAsUserDefault());
    EXPECT_TRUE(IsExistingFile(path));
    EXPECT_FALSE(gui->IsPresetModified());
    gui->ClearUserDefault();
    EXPECT_FALSE(IsExistingFile(path));
}

TEST_F(PresetTest, ControlSettingsGoToTheGlobalSettingsAndComeBack)
{
    IMIDIController& midi = *Connections().GetMIDIController();
    Core::TIValue<bool>& useInput = *Connections().GetUseGlobalInputSettings();
    Core::TIValue<bool>& useOutput = *Connections().GetUseGlobalOutputSettings();
    const std::string file = Paths().GetGlobalSettingsFilePath();
    // Different numbers for input and output show that the two are not mixed up on the way back.
    midi.GetInputSettings().GetAt(0)->SetNumber(21);
    midi.GetOutputSettings().GetAt(0)->SetNumber(22);
    useInput.SetValue(false);
    useOutput.SetValue(false);
    EXPECT_TRUE(gui->SaveControlSettingsAsGlobal());
    ASSERT_TRUE(IsExistingFile(file));

    // Overwrites both numbers, so that 21 and 22 can come back only from the saved settings.
    midi.GetInputSettings().GetAt(0)->SetNumber(5);
    midi.GetOutputSettings().GetAt(0)->SetNumber(6);
    gui->UseGlobalControlSettings();
    EXPECT_EQ(21, midi.GetInputSettings().GetAt(0)->GetNumber());
    EXPECT_EQ(22, midi.GetOutputSettings().GetAt(0)->GetNumber());
    EXPECT_TRUE(useInput.GetValue());
    EXPECT_TRUE(useOutput.GetValue());

    // With both flags set the global settings stay as they are.
    const std::string before = ReadFile(file);
    midi.GetInputSettings().GetAt(0)->SetNumber(30);
    midi.GetOutputSettings().GetAt(0)->SetNumber(31);
    useInput.SetValue(true);
    useOutput.SetValue(true);
    // Saving still answers true here, although there is nothing to write.
    EXPECT_TRUE(gui->SaveControlSettingsAsGlobal());
    EXPECT_EQ(before, ReadFile(file));
}

TEST_F(PresetTest, AFailedGlobalSettingsSaveIsReported)
{
    const std::string file = Paths().GetGlobalSettingsFilePath();
    std::filesystem::remove_all(file);
    // A folder that is not empty takes the place of the settings file, so the file can be neither
    // opened for writing nor replaced.
    std::filesystem::create_directories(std::filesystem::path(file) / "in the way");
    AnswerBoxes(1);
    EXPECT_FALSE(gui->SaveControlSettingsAsGlobal());
    EXPECT_EQ(1, Boxes("Save Settings Error"));
}

// Every command that saves the global settings tells a failed save in a box:
// the skin kept as the global one, the program change channel of the
// stand-alone program.
TEST_F(PresetTest, EveryGlobalSettingsSaveThatFailsIsReported)
{
    const std::string file = Paths().GetGlobalSettingsFilePath();
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(std::filesystem::path(file) / "in the way");
    CGUIConnections standalone(Connections());
    // The program change channel is kept in the global settings only for this format, so another
    // one would have no save to fail.
    standalone.SetFormatName("App");
    gui->Connect(&standalone);
    Settings().SetSkinFile((UserSkins() + "other.xml").c_str());
    // The first member is both the trace text and the title of the box that the command must show.
    const std::pair<const char*, std::function<void()>> saves[] = {
        {"Save As Global Skin", [this] { gui->SaveAsGlobalSkin(); }},
        {"MIDI Program Change", [this] { gui->SetProgramChangeChannel(3); }},
    };
    for (const auto& [caption, save] : saves)
    {
        SCOPED_TRACE(caption);
        AnswerBoxes(1);
        save();
        EXPECT_EQ(1, Boxes(caption));
    }
    // The connections are a local object, so the GUI lets go of them before the test ends.
    gui->Connect(nullptr);
}

TEST_F(SkinGUITest, WithoutAPresetsManagerThePresetOperationsDoNothing)
{
    CGUIConnections connections = Connections();
    connections.GetFields().presetsManager = nullptr;
    gui->Connect(&connections);
    EXPECT_FALSE(gui->LoadPresetWithDialog());
    EXPECT_FALSE(gui->SavePresetAsWithDialog());
    EXPECT_FALSE(gui->LoadNextPreset());
    EXPECT_FALSE(gui->SaveAsUserDefault());
    // Shows that the two dialog commands gave up before opening a dialog, not after one was
    // cancelled.
    EXPECT_TRUE(chooser->Recorded().empty());
    gui->Connect(nullptr);
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
