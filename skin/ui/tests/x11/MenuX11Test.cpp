// Skin menus in a real top-level window on an X server, driven by xdotool
// as a user would.
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/tests/FakeSkinAppServices.h"
#include "skin/ui/tests/SkinUITestSupport.h"
#include "skin/ui/tests/x11/MenuKeys.h"

#include "gui/controls/tests/x11/ControlsX11Test.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
class MenuX11Test : public GUI::Widgets::Testing::ControlsX11Test
{
protected:
    void SetUp() override
    {
        ControlsX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        RegisterTestWidget(widget->GetFactory().GetElementsHandler(), true);
    }
    void TearDown() override
    {
        widget.reset();
        ControlsX11Test::TearDown();
    }
    // The screen point of a point of the root.
    std::string Screen(int x, int y)
    {
        wl::RECT screen{};
        wl::GetWindowRect(root, &screen);
        return std::to_string(screen.left + x) + " " + std::to_string(screen.top + y);
    }

    CRecordingBox box;
    std::unique_ptr<CGUISkinWidget> widget;
    CFakeGUIActionCreator actions;
    CInstalledActionCreator installedActions{&actions};
};

// A click on a button pops the menu up as a window of its own; keys pick
// the second item, whose action runs.
TEST_F(MenuX11Test, AClickPopsARealMenuWhoseItemRuns)
{
    ASSERT_TRUE(widget->AttachToParent(root));
    ASSERT_TRUE(widget->LoadSkin(
        "<SKIN width=\"200\" height=\"100\">"
        "<ACTION id=\"one\" type=\"CopyObject\" name=\"One\"/><ACTION id=\"two\" type=\"PasteObject\" "
        "name=\"Two\"/>"
        "<POPUP_MENU id=\"m\"><MENU_ITEM action_id=\"one\"/><MENU_ITEM action_id=\"two\"/></POPUP_MENU>"
        "<INVISIBLE_ACTION_BUTTON action_id=\"m.Popup\" width=\"200\" height=\"100\"/></SKIN>",
        1.0, false))
        << (box.errors.empty() ? "" : box.errors[0]);
    CFakeGUIAction* two = nullptr;
    for (const CFakeGUIActionCreator::Request& request : actions.requests)
        if (request.kind == GUIActions::GUIActionKind::PasteObject)
            two = request.action;
    ASSERT_NE(two, nullptr);
    PumpFor(100);
    // The keys come from outside while the menu's loop runs.
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is missing";
    const CKeysForNextMenu keys("Down Down Return");
    ASSERT_TRUE(XDoTool("mousemove " + Screen(50, 50) + " click 1"));
    EXPECT_TRUE(PumpUntil([&] { return two->runs == 1; }));
    EXPECT_FALSE(widget->GetSkinData().IsCaptured());
}

} // namespace
} // namespace Orvik::AppEngine::Testing
