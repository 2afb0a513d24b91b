/*
 * Gives skin GUI tests a common base that puts a real controller and a plug-in harness over the
 * same temporary roots. SetUp builds the parts but joins nothing: a test calls Connect to hand the
 * plug-in's connections to the controller, then Attach to place it in the host window. Settings
 * that decide which skin is shown can be changed before that. TearDown dismantles the parts and
 * checks that the queued message box answers were used up.
 */
#pragma once

#include "plugin/gui/controller/CAudioPluginSkinGUI.h"
#include "plugin/tests/CStateHarness.h"

#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/IAudioPluginDataPath.h"

#include "gui/tests/GuiTestFixture.h"
#include "skin/ui/tests/SkinUITestSupport.h"
#include "system/Folders.h"
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/dialogs/MessageBoxAnswers.h"
#include "windowing/headless/MessageBoxAutoAnswer.h"
#include "windowing/headless/ScriptedDialogRunner.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{
// A skin of the given size with a colour background.
inline std::string SizedSkin(int width, int height, const std::string& inner = std::string())
{
    // The inner text is pasted in unescaped, so it must already be valid skin markup; by default
    // the skin has no child elements.
    return "<SKIN width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" background_color=\"#203040\">" + inner + "</SKIN>";
}

// A controller over a real plug-in instance (its presets, undo history,
// MIDI controller, global settings and data folders under a temporary
// folder) on the headless layer, with a host window, a scripted file chooser
// and the skin reports recorded.
class SkinGUITest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        host = CreateTopLevel(0, 0, 800, 600);
        chooser = std::make_shared<wl::headless::ScriptedDialogRunner>();
        wl::SetDialogRunner(chooser);
        plugin = std::make_unique<CStateHarness>(roots);
        gui = std::make_unique<CAudioPluginSkinGUI>();
        gui->GetSkinWidget().SetReportBox(&report);
        // Written before a test can connect, so the default skin path names a real file of 300 by
        // 200.
        WriteFile(FactoryDefault(), SizedSkin(300, 200));
    }

    void TearDown() override
    {
        // The controller goes first because Connect gave it a pointer to connections that the
        // plug-in harness owns.
        gui.reset();
        plugin.reset();
        wl::headless::Pump();
        // The first take tells whether an answer was left over; the loop then empties the queue so
        // that a leftover cannot answer a box in the next test.
        const bool boxesLeft = wl::detail::TakeMessageBoxAnswer().has_value();
        while (wl::detail::TakeMessageBoxAnswer())
        {
        }
        EXPECT_FALSE(boxesLeft) << "a queued message box answer was not used";
        wl::SetDialogRunner(nullptr);
        GuiTest::TearDown();
    }

    const IAudioPluginDataPath& Paths() const { return roots.config.GetDataPaths(); }
    std::string FactorySkins() const { return Paths().GetFactorySkinsFolderPath(); }
    std::string UserSkins() const { return Paths().GetUserSkinsFolderPath(); }
    std::string FactoryDefault() const { return Paths().GetDefaultSkinFilePath(); }
    CGUIConnections& Connections() { return plugin->internals->GetGUIConnections(); }
    CAudioPluginDefaultSettings& Settings() { return *Connections().GetGlobalSettings(); }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk when the
        // helper returns.
        std::ofstream(path) << text;
    }

    void Connect() { gui->Connect(&Connections()); }
    void Attach()
    {
        ASSERT_TRUE(gui->AttachToParent(host));
        wl::headless::Pump();
    }
    // The next message boxes are closed with OK.
    static void AnswerBoxes(int count)
    {
        for (int box = 0; box < count; ++box)
            wl::headless::AutoAnswerMessageBox(wl::IDOK);
    }
    // Returns an empty path while no skin widget exists, so a comparison with a real path fails
    // instead of seeing a path that is merely chosen.
    std::string LoadedSkin() { return gui->GetSkinWidget().IsCreated() ? gui->GetChosenSkinPath() : ""; }
    Runtime::IDynamicObject* Find(const char* id)
    {
        return gui->GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary()->Find(id);
    }

    Testing::CTestRoots roots;
    wl::HWND host = nullptr;
    std::shared_ptr<wl::headless::ScriptedDialogRunner> chooser;
    AppEngine::Testing::CRecordingBox report;
    std::unique_ptr<CStateHarness> plugin;
    std::unique_ptr<CAudioPluginSkinGUI> gui;
};
} // namespace Orvik::Audio::Plugin::Testing
