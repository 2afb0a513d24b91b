/*
 * Draws a flat surface of one colour into an OpenGL view and reads every pixel back to find gaps
 * or blended edges between its quads. The view is opened first, since the GL calls need its
 * context, and is kept current from setup until the pixels are read. The projection looks only at
 * the inside of the surface, so the one correct result is a wholly red image. The test also checks
 * that drawing leaves smoothing and the client arrays as it found them.
 */
#include "skin/widgets/objects3d/C3DColorSurface.h"

#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "graphics/opengl/COpenGLWidget.h"
#include "graphics/opengl/tests/x11/X11ViewTest.h"
#include "math/CConstantBinaryFunction.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
using GUI::OpenGL::Testing::X11ViewTest;

// A flat red surface seen from above fills a view with the view's own
// states (smoothing, blending, multisampling) on.
class ColorSurfaceFillX11Test : public X11ViewTest
{
protected:
    static constexpr int kSize = 200;

    bool Open()
    {
        m_view.SetSize({kSize, kSize});
        if (!CreateWithContext(m_view))
        {
            return false;
        }
        return PumpUntil([&] { return m_view.GetGLVendor()[0] != '\0'; });
    }

    GUI::OpenGL::COpenGLWidget m_view;
};

TEST_F(ColorSurfaceFillX11Test, AFlatSurfaceFillsItsAreaInItsColourAndLeavesTheViewsStates)
{
    if (!Open())
    {
        return;
    }
    Math::CConstantBinaryFunction flat(0.5);
    Objects::CCaptureSurface model(&flat, false);
    const Objects::CParamInfo unit(Objects::kParamTypeReal, 0, 1);
    model.GetWritableInfo().SetXInfo(unit);
    model.GetWritableInfo().SetYInfo(unit);
    model.GetWritableInfo().SetZInfo(unit);
    C3DColorSurface surface(&model);
    surface.SetLowColor({255, 0, 0});
    surface.SetHighColor({255, 0, 0});
    // 17 positions on each axis make 16 by 16 quads, so the view is crossed by many inner edges
    // where smoothing could let the black background through.
    surface.GetSurfaceViewer().GetXConfig().SetPositionsCount(17);
    surface.GetSurfaceViewer().GetYConfig().SetPositionsCount(17);

    ASSERT_TRUE(m_view.MakeCurrent());
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The window from 0.1 to 0.9 lies inside the 0 to 1 range of both axes, which keeps the
    // outline of the surface out of the image.
    glOrtho(0.1, 0.9, 0.1, 0.9, -5.0, 5.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const bool smoothing = glIsEnabled(GL_POLYGON_SMOOTH) != 0;
    surface.Draw();
    glFinish();
    std::vector<std::uint8_t> pixels(4 * kSize * kSize);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glIsEnabled(GL_POLYGON_SMOOTH) != 0, smoothing);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    m_view.ReleaseCurrent();

    int unlike = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
    {
        // The comparisons bind before the conditional, so a pixel counts once however many
        // channels differ: 254, 0, 0 adds 1 and 255, 0, 0 adds 0.
        unlike += pixels[i] != 255 || pixels[i + 1] != 0 || pixels[i + 2] != 0 ? 1 : 0;
    }
    EXPECT_EQ(unlike, 0) << "pixels left out or blended at the edges of quads";
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets
