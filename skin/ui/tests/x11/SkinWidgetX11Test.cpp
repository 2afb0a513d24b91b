// A skin widget loaded into a real top-level window on an X server: what
// the server shows is read back.
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "gui/controls/tests/x11/ControlsX11Test.h"

#include <memory>

namespace Orvik::AppEngine::Testing
{
namespace
{
class SkinWidgetX11Test : public GUI::Widgets::Testing::ControlsX11Test
{
protected:
    void SetUp() override
    {
        ControlsX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
    }

    void TearDown() override
    {
        widget.reset();
        ControlsX11Test::TearDown();
    }

    CRecordingBox box;
    std::unique_ptr<CGUISkinWidget> widget;
};

TEST_F(SkinWidgetX11Test, LoadedSkinShowsItsBackgroundInTheWindow)
{
    ASSERT_TRUE(widget->AttachToParent(root));
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN width=\"200\" height=\"100\" background_color=\"#FF0000\"/>", 1.0, false));
    EXPECT_TRUE(widget->IsLoaded());
    EXPECT_TRUE(PumpUntil([&] { return PixelOf(100, 50) == 0xFF0000; })) << std::hex << PixelOf(100, 50);
    EXPECT_NE(PixelOf(300, 200), 0xFF0000u) << "the skin is 200 x 100";
    EXPECT_TRUE(box.errors.empty());
}
} // namespace
} // namespace Orvik::AppEngine::Testing
