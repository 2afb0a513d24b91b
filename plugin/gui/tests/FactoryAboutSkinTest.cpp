/*
 * Opens the factory about skin in a real dialog over a headless host window and checks its texts
 * and the ways to close it. SetUp gives the dialog its report box, product info and skin variables
 * before creating the native window, so the skin is built with them and its complaints are
 * recorded. The tests then walk the widget tree or send input, and pump messages before looking at
 * the result.
 */
#include "plugin/gui/tests/FactoryDataTestSupport.h"

#include "datamodel/objects/CProductInfo.h"
#include "foundation/containers/I2WaysIterator.h"
#include "gui/CTextLightWidget.h"
#include "gui/tests/GuiTestFixture.h"
#include "skin/app/gui_actions/CGUISkinAboutDialog.h"
#include "skin/ui/tests/SkinUITestSupport.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
// Walks the tree depth first, adding a widget's own text before those of its children. The
// iterator from CreateChildIterator belongs to the caller, so a unique_ptr holds it at each level.
void CollectTexts(GUI::ILightWidget& widget, std::vector<std::string>& texts)
{
    if (auto* text = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(&widget); text != nullptr)
        texts.emplace_back(text->GetText().GetValue());
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(widget.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
        CollectTexts(*children->GetValue(), texts);
}

// The factory about skin in the about dialog, as the plug-in's editor opens
// it, over a host window.
class FactoryAboutSkinTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        host = CreateTopLevel(0, 0, 800, 600);
        const std::string path = (FactoryDataSources() / "About" / "about.xml").string();
        dialog = std::make_unique<AppEngine::CGUISkinAboutDialog>(path.c_str(), 1.0);
        dialog->GetSkinWidget().SetReportBox(&report);
        const DataModel::Objects::CProductInfo product("Tarnwell Audio", "Tarnwell's Halcyra", "1.2.3",
                                                       "(c) 2026 Tarnwell Audio", "A convolution reverb.");
        dialog->SetProductInfo(product);
        dialog->SetVariable("SKIN_NAME", "Default");
        dialog->SetVariable("SKIN_AUTHOR", "Unknown");
        dialog->SetVariable("SKIN_ENGINE_VERSION", "2.1");
        ASSERT_TRUE(dialog->CreateNativeWindow(host));
        wl::ShowWindow(dialog->GetNativeHandle(), wl::SW_SHOW);
        wl::headless::Pump();
    }
    void TearDown() override
    {
        // The dialog has to go while the host window and the base fixture's window system are
        // still up.
        dialog.reset();
        wl::headless::Pump();
        GuiTest::TearDown();
    }

    // Asks the window system, not the dialog, because the dialog object lives on after its window
    // was closed.
    bool Open() const { return wl::IsWindow(dialog->GetNativeHandle()) != 0; }

    wl::HWND host = nullptr;
    AppEngine::Testing::CRecordingBox report;
    std::unique_ptr<AppEngine::CGUISkinAboutDialog> dialog;
};

TEST_F(FactoryAboutSkinTest, ShowsTheProductAndSkinTextsWithoutDiagnostics)
{
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    std::vector<std::string> texts;
    CollectTexts(*dialog->GetSkinWidget().GetLightWidget(), texts);
    for (const char* expected :
         {"Tarnwell's Halcyra", "Version 1.2.3", "(c) 2026 Tarnwell Audio", "A convolution reverb.",
          "Skin: Default", "Skin design: Unknown", "SKML engine version 2.1", "Close"})
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), expected)) << expected;
}

TEST_F(FactoryAboutSkinTest, TheCloseButtonAndEscapeCloseIt)
{
    const std::vector<std::pair<const char*, std::function<void(wl::HWND)>>> ways = {
        {"button",
         [](wl::HWND window)
         {
             wl::RECT client{};
             wl::GetClientRect(window, &client);
             // The button sits in the bottom right corner, 16 pixels in.
             wl::headless::MoveToClient(window, {client.right - 16 - 40, client.bottom - 16 - 13});
             wl::headless::Click();
         }},
        {"Escape",
         [](wl::HWND)
         {
             wl::headless::Key(wl::VK_ESCAPE, true);
             wl::headless::Key(wl::VK_ESCAPE, false);
         }},
    };
    for (const auto& [name, close] : ways)
    {
        SCOPED_TRACE(name);
        // The first way uses the window from SetUp and closes it, so the second needs a new one.
        // This also shows that the same dialog object can open again.
        if (!Open())
        {
            ASSERT_TRUE(dialog->CreateNativeWindow(host));
            wl::ShowWindow(dialog->GetNativeHandle(), wl::SW_SHOW);
            wl::headless::Pump();
        }
        ASSERT_TRUE(Open());
        // The handle is fetched anew in each round, since a reopened dialog has a new window.
        close(dialog->GetNativeHandle());
        wl::headless::Pump();
        EXPECT_FALSE(Open());
    }
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
