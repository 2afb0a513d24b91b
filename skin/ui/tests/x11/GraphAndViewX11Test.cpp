// The graph, scale and 3D elements of a skin in a real top-level window:
// each element's box shows drawn pixels and the 3D view its surface's
// colour, rendered by the server's OpenGL (llvmpipe under Xvfb). The skins
// are loaded before they are attached, so that their native widgets open.
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "gui/controls/tests/x11/ControlsX11Test.h"
#include "skin/widgets/tests/x11/CServerImage.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::Testing::CBox;
using DataModel::GUIWidgets::Testing::CServerImage;

constexpr std::uint32_t kBackground = 0x00FF00;
constexpr std::uint32_t kSurfaceColor = 0xFF0000;

// A green 80 x 60 skin of one 60 x 40 element at its top left, bound to a
// curve, a surface and a parameter of the skin's own model.
std::string Skin(const std::string& element)
{
    return "<SKIN width=\"80\" height=\"60\" background_color=\"#00FF00\" text_color=\"#000000\">"
           "<PARAM id=\"p\" max=\"10\"/><CURVE id=\"c\"/><SURFACE id=\"s\"/>"
           "<COLUMN h_position=\"0\" v_position=\"0\">" +
           element + "</COLUMN></SKIN>";
}

const char* const kElements[] = {
    "<CURVE_GRAPH curve_id=\"c\" width=\"60\" height=\"40\" line_width=\"2\"/>",
    "<XY_CURVES_GRAPH x_curve_id=\"c\" y_curve_id=\"c\" line_width=\"3\" width=\"60\" height=\"40\"/>",
    "<CURVE_OVER_TIME_COLOR_MAP curve_id=\"c\" width=\"60\" height=\"40\"/>",
    "<SURFACE_COLORMAP_2DPLOT surface_id=\"s\" width=\"60\" height=\"40\"/>",
    "<GRID x_param_info_id=\"p\" y_param_info_id=\"p\" width=\"60\" height=\"40\"/>",
    "<CURVE_GRID curve_id=\"c\" width=\"60\" height=\"40\"/>",
    "<RULER param_info_id=\"p\" width=\"60\" height=\"40\"/>",
    "<CURVE_XSCALE curve_id=\"c\" width=\"60\" height=\"40\"/>",
    "<CURVE_YSCALE curve_id=\"c\" width=\"60\" height=\"40\"/>",
    "<COLOR_SCALE param_info_id=\"p\" width=\"60\" height=\"40\"/>",
};
} // namespace

class GraphAndViewX11Test : public GUI::Widgets::Testing::ControlsX11Test
{
protected:
    void SetUp() override
    {
        ControlsX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        widget.reset();
        if (display != nullptr)
            XCloseDisplay(display);
        ControlsX11Test::TearDown();
    }
    void LoadAt(const std::string& element, int scale)
    {
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        ASSERT_TRUE(widget->LoadSkin(Skin(element).c_str(), scale, false)) << element;
        ASSERT_TRUE(widget->AttachToParent(root));
    }
    // Keeps what the server showed as a PNG when the check failed.
    void KeepOnFailure(bool passed, const std::string& element, int scale)
    {
        if (passed)
            return;
        const std::string name = element.substr(1, element.find(' ') - 1);
        const std::string path =
            (std::filesystem::temp_directory_path() / (name + "-scale" + std::to_string(scale) + ".png"))
                .string();
        CServerImage(display, native).SavePng(path);
        ADD_FAILURE() << "the window is kept in " << path;
    }

    Display* display = nullptr;
    CRecordingBox box;
    std::unique_ptr<CGUISkinWidget> widget;
};

TEST_F(GraphAndViewX11Test, EveryElementDrawsInItsBoxAtScales1And2)
{
    for (const int scale : {1, 2})
    {
        for (const char* element : kElements)
        {
            LoadAt(element, scale);
            const CBox area{"", 0, 0, 60 * scale, 40 * scale};
            const bool drawn = PumpUntil(
                [&]
                {
                    const CServerImage image(display, native);
                    return image.At(70 * scale, 50 * scale) == kBackground &&
                           image.Count(area, 1, kBackground, false) > 0;
                });
            EXPECT_TRUE(drawn) << "scale " << scale << ": " << element;
            KeepOnFailure(drawn, element, scale);
            widget.reset();
            PumpFor(20);
        }
    }
}

TEST_F(GraphAndViewX11Test, AViewShowsItsColourSurface)
{
    const char* const view = "<VIEW_3D width=\"60\" height=\"40\"><COLOR_SURFACE_3D surface_id=\"s\" "
                             "low_color=\"#FF0000\" high_color=\"#FF0000\" x_position=\"-0.5\" "
                             "y_position=\"-0.5\"/></VIEW_3D>";
    for (const int scale : {1, 2})
    {
        LoadAt(view, scale);
        const CBox area{"", 0, 0, 60 * scale, 40 * scale};
        const bool shown =
            PumpUntil([&] { return CServerImage(display, native).Count(area, 1, kSurfaceColor, true) > 0; });
        // The driver's own leaks are then told by its name.
        wl::testing::PinGlDrivers();
        EXPECT_TRUE(shown) << "scale " << scale;
        KeepOnFailure(shown, view, scale);
        widget.reset();
        PumpFor(20);
    }
}
} // namespace Orvik::AppEngine::Testing
