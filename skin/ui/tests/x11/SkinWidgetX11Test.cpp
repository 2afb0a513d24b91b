// A skin widget loaded into a real top-level window on an X server: the
// image the server shows is read back and checked for properties, never
// against a stored image; on failure it is kept as a PNG in the working
// folder.
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "gui/controls/tests/x11/ControlsX11Test.h"
#include "skin/widgets/tests/x11/CServerImage.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::Testing::CBox;
using DataModel::GUIWidgets::Testing::CServerImage;

class SkinWidgetX11Test : public GUI::Widgets::Testing::ControlsX11Test
{
protected:
    void SetUp() override
    {
        ControlsX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
    }

    void TearDown() override
    {
        widget.reset();
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        ControlsX11Test::TearDown();
    }

    CServerImage Snapshot() { return CServerImage(m_display, native); }

    // Keeps the image beside the test log when the test failed.
    void KeepOnFailure(const CServerImage& image, int scale)
    {
        if (!HasFailure())
            return;
        const std::string path = std::string("skin_ui_x11_") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                 std::to_string(scale) + ".png";
        image.SavePng(path);
        std::fprintf(stderr, "the window's image is kept in %s\n", path.c_str());
    }

    CRecordingBox box;
    std::unique_ptr<CGUISkinWidget> widget;

private:
    Display* m_display = nullptr;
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

// A row at (10, 10) holding a red widget and a column of a green and a blue
// one, on white; each box holds its colour alone, at scales 1 and 2, the
// second load replacing the first.
TEST_F(SkinWidgetX11Test, WidgetsLieWhereTheLayoutPutsThemAtEveryScale)
{
    constexpr const char* kSkin =
        "<SKIN width=\"190\" height=\"140\" background_color=\"#FFFFFF\">"
        "<ROW h_position=\"10\" v_position=\"10\" spacing=\"10\">"
        "<WIDGET width=\"40\" height=\"35\" background_color=\"#FF0000\"/>"
        "<COLUMN spacing=\"5\"><WIDGET width=\"20\" height=\"20\" background_color=\"#00FF00\"/>"
        "<WIDGET width=\"30\" height=\"10\" background_color=\"#0000FF\"/></COLUMN></ROW></SKIN>";
    struct CColoredBox
    {
        CBox box;
        std::uint32_t color;
    };
    const CColoredBox boxes[] = {
        {{"red widget", 10, 10, 40, 35}, 0xFF0000},
        {{"green widget", 65, 10, 20, 20}, 0x00FF00},
        {{"blue widget", 60, 35, 30, 10}, 0x0000FF},
        {{"gap between the column's widgets", 60, 30, 30, 5}, 0xFFFFFF},
        {{"background below the row", 0, 45, 190, 95}, 0xFFFFFF},
    };
    ASSERT_TRUE(widget->AttachToParent(root));
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(widget->LoadSkin(kSkin, scale, false)) << (box.errors.empty() ? "" : box.errors[0]);
        const auto full = [&](const CServerImage& image, const CColoredBox& colored)
        {
            return image.Count(colored.box, scale, colored.color, true) ==
                   colored.box.width * colored.box.height * scale * scale;
        };
        const bool drawn = PumpUntil(
            [&]
            {
                const CServerImage image = Snapshot();
                for (const CColoredBox& colored : boxes)
                    if (!full(image, colored))
                        return false;
                return true;
            });
        const CServerImage image = Snapshot();
        for (const CColoredBox& colored : boxes)
            EXPECT_TRUE(full(image, colored)) << colored.box.name;
        EXPECT_TRUE(drawn);
        KeepOnFailure(image, scale);
    }
    EXPECT_TRUE(box.errors.empty());
}
} // namespace
} // namespace Orvik::AppEngine::Testing
