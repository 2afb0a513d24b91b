/*
 * Tests how the controller finds, loads and reloads its skin and what happens to the window
 * meanwhile. Broken files lead through message boxes and a scripted file chooser to a fallback
 * skin or an empty window. Dialog answers are queued before Attach, because the first load runs
 * inside it; later reload requests take effect when the message queue is pumped. Counters on the
 * loaded and size events show how many reloads or notifications really happened.
 */
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "foundation/containers/INamedAttributes.h"
#include "gui/WindowFamily.h"
#include "gui/WindowGeometry.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
using wl::headless::ScriptedDialogRunner;

// The inner element is never closed, so the file exists but cannot be parsed. That takes the error
// path with a report, unlike a missing file.
constexpr const char* kBroken = "<SKIN><UNCLOSED></SKIN>";

TEST_F(SkinGUITest, AMissingPresetSkinFallsBackToTheGlobalSkin)
{
    Connect();
    // No box or dialog answer is prepared: a preset skin that does not exist is passed over in
    // favour of the global one. The default-skin flag turns true again once that fallback has
    // happened.
    gui->SetPresetSkinFile((UserSkins() + "gone.xml").c_str());
    EXPECT_FALSE(gui->IsUsingDefaultSkin());
    Attach();
    EXPECT_EQ(FactoryDefault(), LoadedSkin());
    EXPECT_TRUE(gui->IsUsingDefaultSkin());
    int width = 0;
    int height = 0;
    gui->GetSize(width, height);
    EXPECT_EQ(300, width);
    EXPECT_EQ(200, height);
}

TEST_F(SkinGUITest, ASkinPickedWhileTheGlobalSkinFailsBecomesTheGlobalSkin)
{
    const std::string picked = UserSkins() + "picked.xml";
    WriteFile(FactoryDefault(), kBroken);
    WriteFile(picked, SizedSkin(320, 240));
    chooser->Script({{nullptr, ScriptedDialogRunner::Chosen(picked), nullptr}});
    AnswerBoxes(1);
    Connect();
    Attach();
    EXPECT_EQ(picked, LoadedSkin());
    // The choice is also written to the settings, so it is not just a replacement for this one
    // load.
    EXPECT_EQ(picked, std::string(Settings().GetSkinFile().GetCString()));
    ASSERT_EQ(1U, chooser->Recorded().size());
    EXPECT_FALSE(report.errors.empty()) << "the broken skin's report came first";
}

TEST_F(SkinGUITest, CancelTriesGlobalThenFactoryDefaultAndAllFailingLeavesAnEmptyWindow)
{
    const std::string preset = UserSkins() + "preset.xml";
    const std::string global = UserSkins() + "global.xml";
    for (const std::string& path : {preset, global, FactoryDefault()})
        WriteFile(path, kBroken);
    Connect();
    Settings().SetSkinFile(global.c_str());
    gui->SetPresetSkinFile(preset.c_str());
    // One cancelled dialog covers the whole sequence. The controller then goes on to the global
    // and the factory default skin by itself and does not ask again.
    chooser->Script({{nullptr, ScriptedDialogRunner::Cancelled(), nullptr}});
    AnswerBoxes(2);
    Attach();
    EXPECT_EQ(3U, report.errors.size()) << "preset, global and factory default skins were tried";
    ASSERT_NE(nullptr, gui->GetNativeHandle());
    int width = 0;
    int height = 0;
    gui->GetSize(width, height);
    // With no skin loaded the window still exists and has a fallback size of 400 by 300.
    EXPECT_EQ(400, width);
    EXPECT_EQ(300, height);

    // A later reload works again.
    WriteFile(global, SizedSkin(300, 200));
    // The global file alone has been repaired, so the reload must get past the failures of the
    // first attempt to reach it; the width changes from 400 to 300.
    gui->GetAction(CAudioPluginSkinGUI::kReloadSkin).Execute();
    wl::headless::Pump();
    EXPECT_EQ(global, LoadedSkin());
    gui->GetSize(width, height);
    EXPECT_EQ(300, width);
}

TEST_F(SkinGUITest, AFileThatFailsInTheChooserIsAskedForAgain)
{
    const std::string bad = UserSkins() + "bad.xml";
    const std::string good = UserSkins() + "good.xml";
    WriteFile(FactoryDefault(), kBroken);
    WriteFile(bad, kBroken);
    WriteFile(good, SizedSkin(100, 100));
    // Two boxes and two dialogs alternate: the factory default fails, the chooser gives bad.xml,
    // that fails as well, and the second chooser gives good.xml.
    chooser->Script({{nullptr, ScriptedDialogRunner::Chosen(bad), nullptr},
                     {nullptr, ScriptedDialogRunner::Chosen(good), nullptr}});
    AnswerBoxes(2);
    Connect();
    Attach();
    EXPECT_EQ(good, LoadedSkin());
    EXPECT_EQ(2U, chooser->Recorded().size());
}

TEST_F(SkinGUITest, ASecondAttachMovesTheWindowWithoutReloading)
{
    WriteFile(FactoryDefault(), SizedSkin(300, 200, "<PARAM id=\"p\" persistent=\"1\"/>"));
    Connect();
    Attach();
    // The address of this object serves as a marker: if it and the window handle are unchanged
    // after the second attach, the skin was moved and not rebuilt.
    Runtime::IDynamicObject* before = Find("p");
    ASSERT_NE(nullptr, before);
    const wl::HWND window = static_cast<wl::HWND>(gui->GetNativeHandle());
    const wl::HWND other = CreateTopLevel(50, 50, 600, 400);
    EXPECT_TRUE(gui->AttachToParent(other));
    EXPECT_EQ(window, gui->GetNativeHandle());
    EXPECT_EQ(other, GUI::GetParentWindow(window));
    EXPECT_EQ(before, Find("p"));
    // A null parent is refused, and the existing window stays as it is.
    EXPECT_FALSE(gui->AttachToParent(nullptr));
    EXPECT_EQ(window, gui->GetNativeHandle());
}

TEST_F(SkinGUITest, ReloadRequestsBeforeTheWindowThreadRunsMergeIntoOne)
{
    Connect();
    Attach();
    AppEngine::Testing::CNotifyCounter loads;
    gui->GetSkinWidget().GetLoadedChangedEvent().Connect(&loads);
    gui->RequestSkinReload();
    gui->GetAction(CAudioPluginSkinGUI::kReloadSkin).Execute();
    wl::headless::Pump();
    // The number of events for one reload is measured, not assumed. Without merging, this batch
    // would cost two reloads and the next at least three, so the two counts could not be equal.
    const int one = loads.count;
    EXPECT_GT(one, 0);
    loads.count = 0;
    gui->SetZoomPercent(150.0);
    gui->SetZoomPercent(120.0);
    EXPECT_TRUE(gui->SetScaleFactor(2.0));
    // Setting the same scale again still reports success.
    EXPECT_TRUE(gui->SetScaleFactor(2.0));
    wl::headless::Pump();
    EXPECT_EQ(one, loads.count);
    int width = 0;
    int height = 0;
    gui->GetSize(width, height);
    EXPECT_EQ(720, width) << "300 at 120 % and a host scale of 2";
    gui->GetSkinWidget().GetLoadedChangedEvent().RemoveAllOf(&loads);
}

TEST_F(SkinGUITest, SetRectPlacesAndSizesTheSkinWidget)
{
    Connect();
    Attach();
    // The arguments are the edges left, top, right and bottom, so the size is 110 - 10 by 220 -
    // 20.
    gui->SetRect(10, 20, 110, 220);
    EXPECT_EQ(10, gui->GetSkinWidget().GetPosition().x);
    EXPECT_EQ(20, gui->GetSkinWidget().GetPosition().y);
    EXPECT_EQ(Core::C2DSize(100, 200), gui->GetSkinWidget().GetSize());
}

TEST_F(SkinGUITest, ABuildThatResizesThreeTimesGivesOneSizeNotification)
{
    Connect();
    Attach();
    AppEngine::CGUISkinWidget& widget = gui->GetSkinWidget();
    // The tag must be registered before the reload that parses it. Its handler resizes the widget
    // to 100 by 50, 200 by 100 and 300 by 150 during the build, which would give three
    // notifications if they were not held back.
    widget.GetFactory().GetElementsHandler().AddCustomTag(
        "RESIZE",
        [&widget](AppEngine::CSkinUIElementsHandler&, Containers::INamedAttributes&)
        {
            for (int step = 1; step <= 3; ++step)
                widget.SetSize(Core::C2DSize(100 * step, 50 * step));
            return true;
        },
        nullptr);
    const std::string resizing = UserSkins() + "resizing.xml";
    WriteFile(resizing, "<SKIN><RESIZE/></SKIN>");
    AppEngine::Testing::CNotifyCounter sized;
    // Connected after Attach, so the sizing of the first skin is not counted.
    gui->GetSizeChangedEvent().Connect(&sized);
    gui->SetPresetSkinFile(resizing.c_str());
    gui->RequestSkinReload();
    wl::headless::Pump();
    gui->GetSizeChangedEvent().RemoveAllOf(&sized);
    EXPECT_EQ(1, sized.count);
}

TEST_F(SkinGUITest, TheSkinModelIsEnabledExactlyWhileTheWindowExists)
{
    Connect();
    Attach();
    AppEngine::CSkinModel& model = gui->GetSkinWidget().GetSkinData().GetSkinModel();
    EXPECT_TRUE(model.IsEnabled());
    gui->BeginStateRestore();
    EXPECT_FALSE(model.IsEnabled());
    gui->EndStateRestore();
    EXPECT_TRUE(model.IsEnabled());
    gui->Detach();
    EXPECT_EQ(nullptr, gui->GetNativeHandle());
    // Ending a restore enables the model only if there is a window. After Detach there is none, so
    // the model stays disabled until the next Attach.
    gui->EndStateRestore();
    EXPECT_FALSE(model.IsEnabled());
    Attach();
    EXPECT_TRUE(model.IsEnabled()) << "re-attached without a reload";
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
