/*
 * Tests which controller objects a skin can reach by identifier and how their values follow the
 * controller. A test connects, then attaches with a skin whose EXPOSED_OBJECTS element names the
 * wanted identifiers; the objects are made during that load, and Find and As fetch them as typed
 * interfaces. Later tests change presets, parameters or zoom and read the result back through
 * those objects. Connecting has to come first, since the connections decide which objects can be
 * made.
 */
#include "plugin/gui/tests/PluginGUITestSupport.h"
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "plugin/IPresetsManager.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
using Self = CAudioPluginSkinGUI;

// The cast is valid because the interface is requested by the identity of the same type I. A null
// object gives null, so a failed Find ends in the caller's ASSERT_NE and not in a crash here.
template <class I> I* As(Runtime::IDynamicObject* object)
{
    return object != nullptr ? static_cast<I*>(object->GetInterface(Runtime::TTypeIdentity<I>::Id)) : nullptr;
}

class SkinGUIExposureTest : public SkinGUITest
{
protected:
    // Attaches with a skin that refers to the identifiers.
    void AttachReferencing(const std::string& ids, const std::string& inner = std::string())
    {
        // The skin path and the file must both be in place before Attach, which loads the skin.
        Settings().SetSkinFile(skin.c_str());
        WriteFile(skin, SizedSkin(200, 100, "<EXPOSED_OBJECTS object_ids='" + ids + "'/>" + inner));
        Attach();
        // Makes sure the test's own skin was loaded. After a failed load the controller may fall
        // back to another skin, and the checks for missing objects would then pass for the wrong
        // reason.
        ASSERT_EQ(skin, LoadedSkin());
    }
    // Probes a fixed list of identifiers and returns those that exist, in the order of this list
    // and not of the skin's. Expected values have to follow the same order, and a new controller
    // identifier is noticed here once it is added to the list.
    std::vector<std::string> ControllerNames()
    {
        std::vector<std::string> names;
        for (const char* id : {"OpenMenu",
                               "OpenPresetsMenu",
                               "DisplayAbout",
                               "OpenManual",
                               "OpenWebsite",
                               "OpenPresetSettings",
                               "OpenGlobalSettings",
                               "Undo",
                               "Redo",
                               "LoadPreset",
                               "SavePreset",
                               "SaveCurrentPreset",
                               "RevertCurrentPreset",
                               "SaveAsDefaultPreset",
                               "NextPreset",
                               "PreviousPreset",
                               "current_preset.name",
                               "current_preset.absolute_path",
                               "current_preset.path",
                               "current_preset.modified",
                               "ResetPresetMIDISettings",
                               "SavePresetMIDISettingsAsGlobal",
                               "gui.Reload",
                               "gui.zoom",
                               "gui.skin_file",
                               "Show_dsp.input0_ControlSetup",
                               "Show_AllControls_Setup",
                               "Show_NextPreset_ControlSetup",
                               "OpenMenu.enabled",
                               "SaveCurrentPreset.enabled"})
        {
            if (Find(id) != nullptr)
                names.emplace_back(id);
        }
        return names;
    }

    std::string skin = UserSkins() + "exposing.xml";
};

TEST_F(SkinGUIExposureTest, OnlyReferencedObjectsAreMade)
{
    Connect();
    AttachReferencing("gui.zoom");
    EXPECT_EQ(std::vector<std::string>{"gui.zoom"}, ControllerNames());
    // Setup actions are counted separately by the controller, so the zero also covers parameters
    // whose identifiers are not in the probe list.
    EXPECT_EQ(0U, gui->GetSetupActionCount());
}

TEST_F(SkinGUIExposureTest, ActionsWithTheirEnabledStatesPresetValuesAndSetupActions)
{
    Connect();
    AttachReferencing("OpenMenu;OpenMenu.enabled;SaveCurrentPreset;SaveCurrentPreset.enabled;Undo;"
                      "current_preset.name;current_preset.path;current_preset.modified;gui.Reload;"
                      "Show_dsp.input0_ControlSetup;Show_NextPreset_ControlSetup;Show_AllControls_Setup;"
                      "OpenWebsite;gui.skin_file");
    // Fourteen identifiers are requested and thirteen expected. The order is that of
    // ControllerNames, which is why Undo comes before SaveCurrentPreset although the skin names it
    // later.
    const std::vector<std::string> expected = {"OpenMenu",
                                               "Undo",
                                               "SaveCurrentPreset",
                                               "current_preset.name",
                                               "current_preset.path",
                                               "current_preset.modified",
                                               "gui.Reload",
                                               "gui.skin_file",
                                               "Show_dsp.input0_ControlSetup",
                                               "Show_AllControls_Setup",
                                               "Show_NextPreset_ControlSetup",
                                               "OpenMenu.enabled",
                                               "SaveCurrentPreset.enabled"};
    EXPECT_EQ(expected, ControllerNames()) << "no web address: no OpenWebsite";
    // One action for a parameter, one for the NextPreset action and one for all controls: the
    // three "Show_" identifiers of the skin.
    EXPECT_EQ(3U, gui->GetSetupActionCount());

    auto* saveEnabled = As<DataModel::IConstCaptureParam>(Find("SaveCurrentPreset.enabled"));
    ASSERT_NE(nullptr, saveEnabled);
    EXPECT_EQ(0.0, saveEnabled->GetValue());
    // The exposed state is tied to the action: switching the action on moves the value from 0 to 1
    // at once, with no reload or message pump between.
    gui->GetAction(Self::kSave).SetEnabled(true);
    EXPECT_EQ(1.0, saveEnabled->GetValue());

    auto* name = As<DataModel::IConstCaptureString>(Find("current_preset.name"));
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("Preset Name", name->GetInfo().GetName());
    auto* skinFile = As<DataModel::ICaptureString>(Find("gui.skin_file"));
    ASSERT_NE(nullptr, skinFile);
    EXPECT_EQ(skin, skinFile->GetValue());
}

TEST_F(SkinGUIExposureTest, PresetActionsNeedAPresetsManager)
{
    CGUIConnections connections(Connections());
    // Without a presets manager, both the preset action and the preset value are left out even
    // though the skin refers to them; OpenMenu does not depend on it and remains.
    connections.GetFields().presetsManager = nullptr;
    gui->Connect(&connections);
    AttachReferencing("SavePreset;current_preset.name;OpenMenu");
    EXPECT_EQ(std::vector<std::string>{"OpenMenu"}, ControllerNames());
}

TEST_F(SkinGUIExposureTest, SetupActionsRunOverTheSmallerOfSettingsAndParameters)
{
    auto* all = Connections().GetInputParams();
    ASSERT_NE(nullptr, all);
    ASSERT_GE(all->GetCount(), 1);
    TObjects<DataModel::ICaptureParam> fewer;
    // Offers a single parameter while the other connection fields stay as they were. The pairing
    // then stops after index 0, so input0 gets its setup action and input1 gets none, although the
    // skin asks for both.
    fewer.items.push_back(all->GetAt(0));
    CGUIConnections connections(Connections());
    connections.GetFields().inputParams = &fewer;
    gui->Connect(&connections);
    AttachReferencing("Show_dsp.input0_ControlSetup;Show_dsp.input1_ControlSetup");
    EXPECT_NE(nullptr, Find("Show_dsp.input0_ControlSetup"));
    EXPECT_EQ(nullptr, Find("Show_dsp.input1_ControlSetup"));
    EXPECT_EQ(1U, gui->GetSetupActionCount());
}

TEST_F(SkinGUIExposureTest, CurrentPresetFollowsThePresetsFolders)
{
    Connect();
    AttachReferencing("current_preset.path;current_preset.absolute_path");
    IPresetsManager& presets = *Connections().GetPresetsManager();
    struct Row
    {
        std::string file;
        std::string relative;
        bool save;
    };
    const std::string outside = roots.folder.File("elsewhere/Out.preset");
    // A path below the factory or user presets folder is shown relative to that folder, and any
    // other path in full. Saving is refused for the factory preset alone; a file outside both
    // folders can be saved.
    const Row rows[] = {
        {roots.FactoryPresets() + "Bank/Hall.preset", "Bank/Hall.preset", false},
        {roots.UserPresets() + "Mine.preset", "Mine.preset", true},
        {outside, outside, true},
    };
    for (const Row& row : rows)
    {
        WriteFile(row.file, "<preset/>");
        presets.SetPresetFilePath(row.file.c_str());
        // Has to follow the new path in the manager: this is the step after which the exposed path
        // values and the Save action are expected to match the row.
        gui->UpdateCurrentPresetInfo();
        EXPECT_EQ(row.relative, As<DataModel::ICaptureString>(Find("current_preset.path"))->GetValue());
        EXPECT_EQ(row.file, As<DataModel::ICaptureString>(Find("current_preset.absolute_path"))->GetValue());
        EXPECT_EQ(row.save, gui->GetAction(Self::kSave).IsEnabled()) << row.file;
    }
}

TEST_F(SkinGUIExposureTest, OnlyChangesInsideAGestureMarkThePresetModified)
{
    Connect();
    AttachReferencing("current_preset.modified", "<PARAM id=\"p\" persistent=\"1\" max=\"10\"/>");
    auto* param = As<DataModel::ICaptureParam>(Find("p"));
    ASSERT_NE(nullptr, param);
    AppEngine::Testing::CNotifyCounter modified;
    gui->GetPresetModifiedChangedEvent().Connect(&modified);
    // A change without BeginCapture stands for one the user did not make, such as automation. It
    // is pumped through first, so that a late reaction to it cannot be mistaken for the effect of
    // the gesture below.
    param->SetValue(3.0);
    wl::headless::Pump();
    EXPECT_FALSE(gui->IsPresetModified());
    AppEngine::CGUISkinData& skinData = gui->GetSkinWidget().GetSkinData();
    skinData.BeginCapture();
    // The value differs from the 3.0 set before, so it is a real change, and it is pumped while
    // the capture is still open. Closing the capture earlier could let the change be handled
    // outside the gesture.
    param->SetValue(4.0);
    wl::headless::Pump();
    skinData.EndCapture();
    EXPECT_TRUE(gui->IsPresetModified());
    EXPECT_EQ(1.0, As<DataModel::IConstCaptureParam>(Find("current_preset.modified"))->GetValue());
    // One notification in total: the change to 3.0 sent none, and the gesture sent one.
    EXPECT_EQ(1, modified.count);
    gui->GetPresetModifiedChangedEvent().RemoveAllOf(&modified);
}

TEST_F(SkinGUIExposureTest, ZoomWritesReloadOnceAndRepeatsDoNothing)
{
    Connect();
    AttachReferencing("gui.zoom");
    auto* zoom = As<DataModel::ICaptureParam>(Find("gui.zoom"));
    ASSERT_NE(nullptr, zoom);
    EXPECT_EQ(100.0, zoom->GetValue());
    zoom->SetValue(150.0);
    // The zoom takes effect through a reload on the window thread, so the size is read after
    // pumping: 200 at 150 % gives 300.
    wl::headless::Pump();
    int width = 0;
    int height = 0;
    gui->GetSize(width, height);
    EXPECT_EQ(300, width);
    AppEngine::Testing::CNotifyCounter loads;
    // Connected after the first reload has finished, so the counter sees nothing but the effect of
    // the repeated value. Setting 150 again must not load the skin a second time.
    gui->GetSkinWidget().GetLoadedChangedEvent().Connect(&loads);
    gui->SetZoomPercent(150.0);
    wl::headless::Pump();
    gui->GetSkinWidget().GetLoadedChangedEvent().RemoveAllOf(&loads);
    EXPECT_EQ(0, loads.count);
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
