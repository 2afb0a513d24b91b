// A skin with a 3-D view whose GL object draws through its render script on
// the application script engine, shown in a real window on an X server and
// read back from the server.
#include "gui/controls/tests/x11/ControlsX11Test.h"
#include "scripting/app/RegisterScriptingClasses.h"
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/tests/SkinUITestSupport.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"

#include <ios>
#include <memory>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
constexpr unsigned long kSkinRed = 0xFF0000;

// A red quad over the middle half of the view, in a unit projection.
constexpr const char* kRedQuadViewSkin =
    "<SKIN width='200' height='100' background_color='#0000FF'>"
    "<VIEW_3D width='100' height='100'><GL_OBJECT_3D render_script='"
    "glMatrixMode(GL_PROJECTION); glLoadIdentity(); glMatrixMode(GL_MODELVIEW); glLoadIdentity(); "
    "glDisable(GL_LIGHTING); glDisable(GL_DEPTH_TEST); glDisable(GL_TEXTURE_2D); glColor3f(1, 0, 0); "
    "glBegin(GL_QUADS); glVertex2f(-0.5, -0.5); glVertex2f(0.5, -0.5); glVertex2f(0.5, 0.5); "
    "glVertex2f(-0.5, 0.5); glEnd();'/></VIEW_3D></SKIN>";

class SkinView3DScriptX11 : public GUI::Widgets::Testing::ControlsX11Test
{
protected:
    void SetUp() override
    {
        ControlsX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        RegisterScriptingClasses();
        widget = std::make_unique<AppEngine::CGUISkinWidget>();
        widget->SetReportBox(&box);
    }

    void TearDown() override
    {
        widget.reset();
        ControlsX11Test::TearDown();
    }

    std::string Reports() const
    {
        std::string text;
        for (const std::string& error : box.errors)
        {
            text += error + "\n";
        }
        return text;
    }

    AppEngine::Testing::CRecordingBox box;
    std::unique_ptr<AppEngine::CGUISkinWidget> widget;
};

TEST_F(SkinView3DScriptX11, ARenderScriptDrawsARedQuadInTheView)
{
    // The skin centres its 100 x 100 view: x 50 to 150.
    ASSERT_TRUE(widget->AttachToParent(root));
    ASSERT_TRUE(widget->LoadSkin(kRedQuadViewSkin, 1.0, false)) << Reports();
    EXPECT_TRUE(PumpUntil([&] { return PixelOf(100, 50) == kSkinRed; }))
        << std::hex << PixelOf(100, 50) << "\n"
        << Reports();
    // The drivers stay loaded, so that their own leaks are known by name.
    wl::testing::PinGlDrivers();
    EXPECT_NE(PixelOf(60, 10), kSkinRed) << "the quad covers the middle half of the view only";
    EXPECT_NE(PixelOf(10, 50), kSkinRed) << "the skin's background beside the view";
    EXPECT_TRUE(box.errors.empty()) << Reports();
}
} // namespace
} // namespace Orvik::AngelScriptEngine
