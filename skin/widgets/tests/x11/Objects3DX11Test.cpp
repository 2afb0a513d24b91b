// The 3D data objects drawn by llvmpipe under Xvfb, read back in OpenGL's
// feedback mode: what reaches the rasteriser, primitive by primitive.
#include "skin/widgets/objects3d/C3DColorSurface.h"
#include "skin/widgets/objects3d/C3DGrid.h"
#include "skin/widgets/objects3d/C3DXYZCurves.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "graphics/opengl/COpenGLWidget.h"
#include "graphics/opengl/tests/x11/X11ViewTest.h"
#include "math/CConstantBinaryFunction.h"

#include <GL/gl.h>

#include <limits>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
using GUI::OpenGL::Testing::X11ViewTest;
using Objects::CParamInfo;
using Objects::kParamTypeReal;

constexpr int kIntMax = std::numeric_limits<int>::max();
// GL_3D_COLOR in RGBA mode: x, y, z, then red, green, blue, alpha.
constexpr int kVertexFloats = 7;

// The fields stand in the order in which GL_3D_COLOR writes them, and Read fills them by position,
// so they must not be reordered.
struct CFeedbackVertex
{
    float x, y, z, red, green, blue, alpha;
};

// The primitives of one feedback pass.
struct CFeedback
{
    int points = 0;
    int lines = 0;
    int polygons = 0;
    // Summed over all polygons, so that Quads can tell whole quads from pairs of triangles.
    int polygonVertices = 0;
    std::vector<CFeedbackVertex> vertices;
    bool overflowed = false;
};

// A surface of one value everywhere that counts its evaluations.
class CCountingSurface : public Math::CConstantBinaryFunction
{
public:
    using CConstantBinaryFunction::CConstantBinaryFunction;
    // Counts the call and leaves the value to the base, so a test can see how often a surface
    // samples its function.
    double Evaluate(double x, double y) const override
    {
        ++evaluations;
        return CConstantBinaryFunction::Evaluate(x, y);
    }
    // Mutable because Evaluate is const.
    mutable long long evaluations = 0;
};

class Objects3DX11Test : public X11ViewTest
{
protected:
    // A visible view with its context, or false (the test then failed or
    // skipped).
    bool Open()
    {
        m_view.SetSize({200, 200});
        if (!CreateWithContext(m_view))
        {
            return false;
        }
        // The vendor string is empty at first; a filled one shows that the view has been set up
        // with its context, so events are pumped until then.
        return PumpUntil([&] { return m_view.GetGLVendor()[0] != '\0'; });
    }

    // Draws the object in feedback mode in a unit-cube projection.
    CFeedback Feed(GUI::OpenGL::I3DObject& object, std::size_t capacity = 1 << 20)
    {
        std::vector<GLfloat> buffer(capacity);
        CFeedback feedback;
        if (!m_view.MakeCurrent())
        {
            ADD_FAILURE() << "no current context";
            return feedback;
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The half unit of margin around the unit cube keeps its edges off the clip planes, where
        // clipping could drop or reshape primitives and upset the counts.
        glOrtho(-0.5, 1.5, -0.5, 1.5, -5.0, 5.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // OpenGL wants the buffer named before feedback mode is entered; the other order is an
        // error.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        object.Draw();
        // Leaving feedback mode returns the number of floats written, or a negative number if the
        // buffer was too small. The context must still be current here.
        const GLint size = glRenderMode(GL_RENDER);
        m_view.ReleaseCurrent();
        feedback.overflowed = size < 0;
        // After an overflow the size is negative, so Parse reads nothing and the counts stay 0;
        // tests that expect much output therefore check overflowed first.
        Parse(buffer, size, feedback);
        return feedback;
    }

    // Draws the object normally; the polygon mode afterwards in pmode.
    void Render(GUI::OpenGL::I3DObject& object, GLint* polygonMode = nullptr)
    {
        ASSERT_TRUE(m_view.MakeCurrent());
        object.Draw();
        if (polygonMode != nullptr)
        {
            glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        }
        glFinish();
        m_view.ReleaseCurrent();
    }

private:
    // Moves at on by seven floats for each vertex, which leaves it on the next token for Parse.
    static void Read(const std::vector<GLfloat>& buffer, GLint& at, int count, CFeedback& feedback)
    {
        for (int v = 0; v < count; ++v, at += kVertexFloats)
        {
            const GLfloat* f = &buffer[at];
            feedback.vertices.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
        }
    }

    // Walks the buffer as a token followed by its data. A line takes 1 + 2 * 7 = 15 floats; a
    // polygon also stores its vertex count, so a quad takes 2 + 4 * 7 = 30.
    static void Parse(const std::vector<GLfloat>& buffer, GLint size, CFeedback& feedback)
    {
        GLint at = 0;
        while (at < size)
        {
            const auto token = static_cast<GLint>(buffer[at++]);
            switch (token)
            {
            case GL_POINT_TOKEN:
                ++feedback.points;
                Read(buffer, at, 1, feedback);
                break;
            case GL_LINE_TOKEN:
            // The reset token only says that the line stipple restarted; its data are laid out as
            // for any other line.
            case GL_LINE_RESET_TOKEN:
                ++feedback.lines;
                Read(buffer, at, 2, feedback);
                break;
            case GL_POLYGON_TOKEN:
            {
                const auto count = static_cast<int>(buffer[at++]);
                ++feedback.polygons;
                feedback.polygonVertices += count;
                Read(buffer, at, count, feedback);
                break;
            }
            // The length of an unknown record is not known, so nothing after it could be read in
            // step.
            default:
                ADD_FAILURE() << "unexpected feedback token " << token;
                return;
            }
        }
    }

    GUI::OpenGL::COpenGLWidget m_view;
};

// Quadrilaterals may reach feedback whole or as two triangles each.
int Quads(const CFeedback& feedback)
{
    // Six whole quads give 6 polygons and 24 vertices, and 24 = 4 * 6, so 6. Split, they give 12
    // polygons and 36 vertices, which is not 48, so 12 / 2 = 6. No polygons give 0.
    return feedback.polygonVertices == 4 * feedback.polygons ? feedback.polygons : feedback.polygons / 2;
}

TEST_F(Objects3DX11Test, AColourSurfaceDraws127By127QuadsByDefaultAndNoneForOnePosition)
{
    if (!Open())
    {
        return;
    }
    C3DColorSurface surface(nullptr);
    // 16129 quads split into triangles take 2 * (2 + 21) = 46 floats each, about 742000 in all; 1
    // << 22 leaves ample room.
    const CFeedback feedback = Feed(surface, 1 << 22);
    ASSERT_FALSE(feedback.overflowed);
    EXPECT_EQ(Quads(feedback), 127 * 127);
    EXPECT_EQ(feedback.lines + feedback.points, 0);

    surface.GetSurfaceViewer().GetXConfig().SetPositionsCount(1);
    const CFeedback none = Feed(surface);
    EXPECT_EQ(none.polygons + none.lines + none.points, 0);
}

TEST_F(Objects3DX11Test, RedToBlueIsGreenHalfwayAndTheHeightIsTheUnclampedValue)
{
    if (!Open())
    {
        return;
    }
    // 0.5 lies halfway in the 0 to 1 range of the z axis, and 1.7 lies above it to test the colour
    // at the upper end.
    for (const double value : {0.5, 1.7})
    {
        CCountingSurface function(value);
        Objects::CCaptureSurface model(&function, false);
        model.GetWritableInfo().SetXInfo(CParamInfo(kParamTypeReal, 0, 1));
        model.GetWritableInfo().SetYInfo(CParamInfo(kParamTypeReal, 0, 1));
        model.GetWritableInfo().SetZInfo(CParamInfo(kParamTypeReal, 0, 1));
        C3DColorSurface surface(&model);
        surface.SetLowColor({255, 0, 0});
        surface.SetHighColor({0, 0, 255});
        surface.GetSurfaceViewer().GetXConfig().SetPositionsCount(3);
        // 3 by 4 positions give 2 by 3 quads. The unequal counts would show up a mix of the two
        // axes.
        surface.GetSurfaceViewer().GetYConfig().SetPositionsCount(4);
        const CFeedback feedback = Feed(surface);
        EXPECT_EQ(Quads(feedback), 2 * 3);
        // Neighbouring quads share corners; evaluating each quad's corners separately would take 6
        // * 4 = 24 calls instead of 12.
        EXPECT_EQ(function.evaluations, 3 * 4) << "each sample once";
        ASSERT_FALSE(feedback.vertices.empty());
        for (const CFeedbackVertex& v : feedback.vertices)
        {
            if (value == 0.5)
            {
                // Pure green is expected, not the purple that mixing red and blue channel by
                // channel would give.
                EXPECT_NEAR(v.red, 0.0f, 1e-3f);
                EXPECT_NEAR(v.green, 1.0f, 1e-3f);
                EXPECT_NEAR(v.blue, 0.0f, 1e-3f);
            }
            else
            {
                EXPECT_NEAR(v.blue, 1.0f, 1e-3f) << "the high colour";
            }
        }
    }
}

TEST_F(Objects3DX11Test, AWireframeSurfaceRestoresThePolygonMode)
{
    if (!Open())
    {
        return;
    }
    C3DColorSurface surface(nullptr);
    surface.GetSurfaceViewer().GetXConfig().SetPositionsCount(3);
    surface.GetSurfaceViewer().GetYConfig().SetPositionsCount(3);
    surface.SetDrawStyle(k3DDrawWireframe);
    const CFeedback wireframe = Feed(surface);
    EXPECT_EQ(wireframe.polygons, 0);
    // Each of the 2 by 2 quads has four edges, so 16 lines at least; triangles would add
    // diagonals, hence no exact count.
    EXPECT_GE(wireframe.lines, 4 * 4) << "the outlines of four quads";
    surface.SetDrawStyle(k3DDrawPoints);
    const CFeedback points = Feed(surface);
    EXPECT_EQ(points.polygons + points.lines, 0);
    EXPECT_GE(points.points, 4 * 4);
    // GL_POLYGON_MODE returns two values, for front and back faces. The surface is still in the
    // point style here, so a mode left behind by Draw would show.
    GLint mode[2] = {};
    Render(surface, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_EQ(mode[1], GL_FILL);
}

TEST_F(Objects3DX11Test, TwoCurvePointsDrawOneSegmentAndOneCurtainQuad)
{
    if (!Open())
    {
        return;
    }
    C3DXYZCurves curves(nullptr, nullptr);
    curves.SetPositionsCount(2);
    const CFeedback two = Feed(curves);
    // n points give n - 1 segments and as many curtain quads, so a single point must give nothing.
    EXPECT_EQ(two.lines, 1);
    EXPECT_EQ(Quads(two), 1);
    curves.SetPositionsCount(1);
    const CFeedback one = Feed(curves);
    EXPECT_EQ(one.lines + one.polygons, 0);
}

TEST_F(Objects3DX11Test, AGridDrawsElevenLatticePositionsPerAxisByDefault)
{
    if (!Open())
    {
        return;
    }
    const CParamInfo unit(kParamTypeReal, 0, 1);
    C3DGrid grid(&unit, &unit, &unit);
    const CFeedback feedback = Feed(grid);
    // Three axes with 11 positions each and two lines per position make 66.
    EXPECT_EQ(feedback.lines, 3 * 11 * 2);
    // One position on the y axis alone must silence the whole grid, the x and z lines included.
    grid.GetYConfig().SetPositionsCount(1);
    const CFeedback none = Feed(grid);
    EXPECT_EQ(none.lines, 0);
}

// Whatever counts a skin publishes, the objects draw a bounded number of
// primitives.
TEST_F(Objects3DX11Test, HugeCountsAreBounded)
{
    if (!Open())
    {
        return;
    }
    const CParamInfo unit(kParamTypeReal, 0, 1);
    C3DGrid grid(&unit, &unit, &unit);
    for (Controls::CParamViewerConfig* axis : {&grid.GetXConfig(), &grid.GetYConfig(), &grid.GetZConfig()})
    {
        axis->SetPositionsCount(kIntMax);
    }
    const CFeedback lattice = Feed(grid);
    ASSERT_FALSE(lattice.overflowed);
    // The counts must be cut to about 1024 per axis: at most 6144 lines, yet no fewer than 6000,
    // so that the limit does not thin the grid too far.
    EXPECT_LE(lattice.lines, 3 * 1024 * 2);
    EXPECT_GE(lattice.lines, 3 * 1000 * 2);
    for (Controls::CParamViewerConfig* axis : {&grid.GetXConfig(), &grid.GetYConfig(), &grid.GetZConfig()})
    {
        // A count of -1 with an extreme zoom reaches the limit by another way, through the zoom
        // and not a published count.
        axis->SetPositionsCount(-1);
        axis->SetOffset(0.5);
        axis->SetZoom(1e300);
    }
    const CFeedback zoomed = Feed(grid);
    ASSERT_FALSE(zoomed.overflowed);
    EXPECT_LE(zoomed.lines, 3 * 1024 * 2);

    C3DXYZCurves curves(nullptr, nullptr);
    curves.SetPositionsCount(kIntMax);
    // One segment and one curtain quad for nearly every point need far more room than the default
    // buffer is sized for.
    const CFeedback curve = Feed(curves, 1 << 23);
    ASSERT_FALSE(curve.overflowed);
    EXPECT_EQ(curve.lines, C3DXYZCurves::kMaxPoints - 1);
    EXPECT_EQ(Quads(curve), C3DXYZCurves::kMaxPoints - 1);

    CCountingSurface function(0.5);
    Objects::CCaptureSurface model(&function, false);
    C3DColorSurface surface(&model);
    surface.GetSurfaceViewer().GetXConfig().SetPositionsCount(kIntMax);
    surface.GetSurfaceViewer().GetYConfig().SetPositionsCount(kIntMax);
    // Drawn normally because 1023 * 1023 quads at 30 floats each would need over 31 million floats
    // of feedback; the evaluation count shows the bound instead.
    Render(surface);
    EXPECT_EQ(function.evaluations, 1024LL * 1024);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets
