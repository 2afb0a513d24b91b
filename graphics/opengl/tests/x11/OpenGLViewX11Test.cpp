/*
 * Runs views with an OpenGL context in X11 windows and checks their configuration, the order of
 * their hooks, their projection, mouse drags and rendered pixels. Each test creates its view
 * through CreateWithContext and returns early if that fails. It then pumps messages until a hook
 * or a filled vendor string shows that the view has used its context. After that it calls the
 * mouse target or the setters directly and reads back the angles, matrix or pixel that results.
 */
#include "graphics/opengl/C3DCompositeObject.h"
#include "graphics/opengl/CGUI3DObjectViewer.h"
#include "graphics/opengl/tests/OpenGLTestSupport.h"
#include "graphics/opengl/tests/x11/X11ViewTest.h"
#include "windowing/x11/X11NativeChild.h"

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Orvik::GUI::OpenGL
{
namespace
{
using Testing::CFakeMouseEvent;
using Testing::X11ViewTest;

constexpr GLenum kSamples = 0x80A9;

// Logs its hooks and what the context showed in them.
class CLoggingView : public COpenGLWidget
{
public:
    // The window has to go while this class's overrides are in force; from the base destructor a
    // virtual call would no longer reach them.
    ~CLoggingView() override { DestroySystemObject(); }

    std::vector<std::string> log;
    // No context reports -1 samples, so the value shows whether the hook has run.
    int samples = -1;
    Core::C2DRectangle overlay;

protected:
    void OnContextCreated() override
    {
        log.push_back("created");
        // Asks the context itself, which must be current in this hook, so the answer can be
        // compared with what the view reports.
        glGetIntegerv(kSamples, &samples);
    }
    void OnContextDestroying() override { log.push_back("destroying"); }
    void OnResize() override
    {
        log.push_back("resize");
        COpenGLWidget::OnResize();
    }
    void Render() override
    {
        log.push_back("render");
        COpenGLWidget::Render();
    }
    void PaintOverlay(const Core::C2DRectangle& rect) override
    {
        log.push_back("overlay");
        overlay = rect;
    }
};

// A white square from (-1, -1) to (1, 1) in the plane z = 0.
class CWhiteSquare : public C3DObjectBase
{
protected:
    void DrawObject() override
    {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex3f(-1.0f, -1.0f, 0.0f);
        glVertex3f(1.0f, -1.0f, 0.0f);
        glVertex3f(1.0f, 1.0f, 0.0f);
        glVertex3f(-1.0f, 1.0f, 0.0f);
        glEnd();
    }
};

// Reads a pixel of what it rendered, before the buffers are swapped.
class CReadingViewer : public CGUI3DObjectViewer
{
public:
    explicit CReadingViewer(I3DObject* root) : CGUI3DObjectViewer(root) {}

    int paints = 0;
    // Differs from both colours the test expects, so a pixel that was never read cannot pass.
    std::uint32_t pixel = 0xDEADBEEF;

protected:
    void PaintOverlay(const Core::C2DRectangle& rect) override
    {
        unsigned char rgba[4] = {};
        // Halfway between the centre and the left edge, (40, 60) in a 160 x 120 window. At depth 2
        // that is x = -0.55, inside the white square.
        glReadPixels(rect.width / 4, rect.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // Packs the bytes as 0xRRGGBB and leaves out alpha.
        pixel = (std::uint32_t{rgba[0]} << 16) | (std::uint32_t{rgba[1]} << 8) | rgba[2];
        ++paints;
    }
};

TEST_F(X11ViewTest, AViewGetsTheBestConfigurationAndItsHooksInOrder)
{
    CLoggingView view;
    view.SetPosition({20, 20});
    view.SetSize({200, 150});
    if (!CreateWithContext(view))
    {
        return;
    }
    // The overlay is the last hook of a paint, so once its rectangle has a width the log holds the
    // complete sequence.
    ASSERT_TRUE(PumpUntil([&] { return view.overlay.width != 0; }));
    EXPECT_EQ(view.log, (std::vector<std::string>{"created", "resize", "render", "overlay"}));
    EXPECT_EQ(view.overlay.x, 0);
    EXPECT_EQ(view.overlay.y, 0);
    EXPECT_EQ(view.overlay.width, 200);
    EXPECT_EQ(view.overlay.height, 150);
    // The number of samples depends on the display, so the expected value is chosen afresh for the
    // same window and not written as a constant.
    wl::x11::GlConfig best;
    ASSERT_TRUE(wl::x11::ChooseGlConfig(view.GetNativeHandle(), best));
    EXPECT_EQ(view.GetSampleCount(), best.samples) << "the most of 4, 2 and 0 samples the display offers";
    EXPECT_EQ(view.samples, best.samples);
    EXPECT_EQ(best.depth, 24) << "an opaque visual";
    EXPECT_STRNE(view.GetGLVendor(), "");
    EXPECT_STRNE(view.GetGLVersion(), "");

    view.log.clear();
    // The resize hook runs within SetSize. No messages are pumped before the window is destroyed,
    // so no render or overlay comes between the two entries.
    view.SetSize({180, 120});
    view.DestroySystemObject();
    EXPECT_EQ(view.log, (std::vector<std::string>{"resize", "destroying"}));
    EXPECT_EQ(view.GetGLContext(), nullptr);

    view.log.clear();
    // Without this the old width of 200 would end the wait below at once, before the new window
    // has painted.
    view.overlay = Core::C2DRectangle();
    ASSERT_TRUE(view.CreateInWidget(host));
    EXPECT_NE(view.GetGLContext(), nullptr) << "a new window, a new context";
    ASSERT_TRUE(PumpUntil([&] { return view.overlay.width != 0; }));
    EXPECT_EQ(view.log, (std::vector<std::string>{"created", "resize", "render", "overlay"}));
}

TEST_F(X11ViewTest, ADragFromTheCentreToTheRightEdgeTurnsAboutTheVerticalAxis)
{
    COpenGLWidget view;
    view.SetSize({200, 200});
    view.SetDefaultTranslationZ(-2.0f);
    view.ResetView();
    if (!CreateWithContext(view))
    {
        return;
    }
    // A view without a context leaves the vendor string empty, and a drag in that state would not
    // rotate anything.
    ASSERT_TRUE(PumpUntil([&] { return view.GetGLVendor()[0] != '\0'; }));
    IMouseTarget& mouse = view.GetMouseTarget();
    mouse.OnLeftButtonDown(CFakeMouseEvent({100, 100}));
    mouse.OnMouseDrag(CFakeMouseEvent({199, 100}));
    mouse.OnLeftButtonUp(CFakeMouseEvent({199, 100}));
    // From (0, 0, 1) to (0.995, 0, 0.1): 84.3 degrees, the scene's front
    // turning towards the pointer.
    EXPECT_NEAR(view.GetRotationY(), -84.3f, 1.0f);
    EXPECT_NEAR(view.GetRotationX(), 0.0f, 0.1f);
    EXPECT_NEAR(view.GetRotationZ(), 0.0f, 0.1f);
    // A plain left drag only rotates; the translation stays as it was.
    EXPECT_EQ(view.GetTranslationX(), 0.0f);
}

TEST_F(X11ViewTest, ATranslationPointInTheEyePlaneTurnsAboutTheWindowCentre)
{
    COpenGLWidget view;
    view.SetSize({200, 200});
    // No translation is set, so the point to turn about is the eye itself, where w is 0. The
    // window centre is used instead, which gives the same angle as in the test above.
    if (!CreateWithContext(view))
    {
        return;
    }
    ASSERT_TRUE(PumpUntil([&] { return view.GetGLVendor()[0] != '\0'; }));
    IMouseTarget& mouse = view.GetMouseTarget();
    mouse.OnLeftButtonDown(CFakeMouseEvent({100, 100}));
    mouse.OnMouseDrag(CFakeMouseEvent({199, 100}));
    EXPECT_NEAR(view.GetRotationY(), -84.3f, 1.0f) << "translation (0, 0, 0) cannot be projected";
    EXPECT_NEAR(view.GetRotationX(), 0.0f, 0.1f);
}

TEST_F(X11ViewTest, AWindowOfNoHeightGetsASquareProjection)
{
    // Reads the projection at every size.
    class CProjectionView : public COpenGLWidget
    {
    public:
        double projection[16] = {};
        int resizes = 0;

    protected:
        void OnResize() override
        {
            COpenGLWidget::OnResize();
            // Read after the base call, which sets the projection for the new size.
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            ++resizes;
        }
    };
    CProjectionView view;
    view.SetSize({200, 100});
    if (!CreateWithContext(view))
    {
        return;
    }
    ASSERT_TRUE(PumpUntil([&] { return view.resizes > 0; }));
    // Element 5 is f and element 0 is f / aspect, so their quotient is the aspect ratio, 200 /
    // 100.
    EXPECT_NEAR(view.projection[5] / view.projection[0], 2.0, 1e-6);
    // A ratio of 200 / 0 cannot be used. An aspect of 1 takes its place and makes the two elements
    // equal, which can be read at once because SetSize calls the hook directly.
    view.SetSize({200, 0});
    EXPECT_DOUBLE_EQ(view.projection[0], view.projection[5]);
}

TEST_F(X11ViewTest, AControlDragPans)
{
    COpenGLWidget view;
    view.SetSize({200, 200});
    view.SetDefaultTranslationZ(-2.0f);
    view.ResetView();
    if (!CreateWithContext(view))
    {
        return;
    }
    ASSERT_TRUE(PumpUntil([&] { return view.GetGLVendor()[0] != '\0'; }));
    IMouseTarget& mouse = view.GetMouseTarget();
    mouse.OnLeftButtonDown(CFakeMouseEvent({100, 100}));
    // 50 pixels to the right give 0.83 * 0.5 = 0.414, and 40 pixels up give 0.83 * 0.4 = 0.331.
    // Window y grows downwards, so the smaller y raises the scene.
    mouse.OnMouseDrag(CFakeMouseEvent({150, 60}, {kModifierCtrl}));
    // At depth 2 the view is 2 tan(22.5) = 0.83 units high per 100 pixels.
    EXPECT_NEAR(view.GetTranslationX(), 0.414f, 0.01f);
    EXPECT_NEAR(view.GetTranslationY(), 0.331f, 0.01f) << "the scene follows the pointer up";
    // Back at the height of the press, so Y returns to 0. No Ctrl is held here; the second button
    // alone selects panning.
    mouse.OnMouseDrag(CFakeMouseEvent({150, 100}, {}, {kMouseLeft, kMouseRight}));
    EXPECT_NEAR(view.GetTranslationY(), 0.0f, 0.01f) << "both buttons pan too";
    EXPECT_EQ(view.GetRotationY(), 0.0f);
}

TEST_F(X11ViewTest, AViewerWithAHiddenRootShowsTheClearColour)
{
    auto* const tree = new C3DCompositeObject;
    tree->AddObject(new CWhiteSquare, nullptr);
    CReadingViewer viewer(tree);
    viewer.SetSize({160, 120});
    // Moves the scene two units away from the eye, as the square lies in the plane z = 0 and would
    // otherwise be in the eye plane.
    viewer.SetDefaultTranslationZ(-2.0f);
    viewer.ResetView();
    if (!CreateWithContext(viewer))
    {
        return;
    }
    ASSERT_TRUE(PumpUntil([&] { return viewer.paints > 0; }));
    EXPECT_EQ(viewer.pixel, 0xFFFFFFu);
    tree->SetVisible(false);
    // Taken before any message is pumped, so the repaint that hiding the root asks for is still to
    // come and raises the count. Nothing else in the test requests that paint.
    const int paints = viewer.paints;
    ASSERT_TRUE(PumpUntil([&] { return viewer.paints > paints; }));
    EXPECT_EQ(viewer.pixel, 0x000000u);
}
} // namespace
} // namespace Orvik::GUI::OpenGL
