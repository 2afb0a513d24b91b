/*
 * Draws trees of light widgets into cairo images and checks the resulting pixels, the number of
 * draw calls and the size of the bitmaps that widgets keep. A test places widgets, links them with
 * AddChild, draws the root's recursive graphics on a CCanvas and reads single pixels or whole
 * frames back. AddChild with 0 leaves the child with the caller, so such children are taken out of
 * their parent before they go out of scope; with 1 the parent owns the child. Widgets keep state
 * between draws, so the order of draws and changes within a test matters.
 */
#include "graphics/CairoDrawSurface.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawClipping.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using Testing::CFillGraphics;
using Testing::CPositionCountingWidget;
using Testing::CTestLightWidget;

// A cairo image surface with a device scale, drawn through the project's
// draw surface; pixels are read back as premultiplied ARGB words.
class CCanvas
{
public:
    // Width and height are device pixels and do not grow with the scale: 200 pixels at scale 1.5
    // show about 133 units. A new image starts as zeros, so a pixel that nothing drew on reads 0.
    explicit CCanvas(double scale = 1.0, int width = 200, int height = 200)
        : m_image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          m_cairo(cairo_create(m_image))
    {
        cairo_scale(m_cairo, scale, scale);
        m_surface = std::make_unique<Graphics::CairoDrawSurface>(m_cairo);
    }
    ~CCanvas()
    {
        // The draw surface works on m_cairo, so it goes first; the image comes last because the
        // context draws into it.
        m_surface.reset();
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_image);
    }
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    Graphics::IDrawSurface& Surface() { return *m_surface; }
    void Fill(double red, double green, double blue)
    {
        m_surface->GetSource().SetRGB(red, green, blue);
        m_surface->Paint();
    }
    // Takes device coordinates, which must lie within the image since nothing checks them. Cairo
    // may hold drawing back, so the flush has to come before the data is read. The stride is in
    // bytes and may exceed width * 4, so rows are found through it.
    std::uint32_t Pixel(int x, int y)
    {
        cairo_surface_flush(m_image);
        const unsigned char* const data = cairo_image_surface_get_data(m_image);
        const int stride = cairo_image_surface_get_stride(m_image);
        return *reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride +
                                                       x * 4);
    }
    // Returns the rows from top to bottom: the pixel at x, y has the index y * width + x, which
    // the comparison of whole frames relies on.
    std::vector<std::uint32_t> Pixels(int width, int height)
    {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                pixels.push_back(Pixel(x, y));
            }
        }
        return pixels;
    }
    static int Alpha(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }
    static int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }

private:
    cairo_surface_t* m_image;
    cairo_t* m_cairo;
    std::unique_ptr<Graphics::CairoDrawSurface> m_surface;
};

// Notes whether a point was inside the clip when it drew.
class CClipProbe : public CFillGraphics
{
public:
    void Draw(Graphics::IDrawSurface& surface) override
    {
        // Asked before the base class draws, so the answer describes the clip as this graphics
        // received it.
        probeInClip = surface.GetClipping().IsInClip(probe.x, probe.y);
        CFillGraphics::Draw(surface);
    }
    Core::C2DPoint probe;
    bool probeInClip = false;
};

class CProbeWidget : public CLightWidget
{
public:
    // Connecting and disconnecting happen in this class's own bodies because graphics exists there
    // and GetGraphics resolves to the override below; during the base's constructor or destructor
    // neither would hold.
    CProbeWidget() { ConnectGraphics(); }
    ~CProbeWidget() override { DisconnectGraphics(); }
    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    CClipProbe graphics;
};

class LightWidgetDrawing : public Testing::GuiTest
{
protected:
    static void Colour(CTestLightWidget& widget, double red, double green, double blue, double alpha = 1.0)
    {
        widget.graphics.red = red;
        widget.graphics.green = green;
        widget.graphics.blue = blue;
        widget.graphics.alpha = alpha;
    }
    // The cast to a reference throws std::bad_cast if the recursive graphics is of another class,
    // so a wrong type fails the test instead of giving a size.
    static Core::C2DSize BitmapSize(ILightWidget& widget)
    {
        return dynamic_cast<CLightWidget::CRecursiveGraphics&>(widget.GetRecursiveGraphics()).GetBitmapSize();
    }

    // A transparent root of 40 by 20 over two children of one colour that
    // overlap from x 10 to x 30.
    struct COverlappingChildren
    {
        // The left child spans x 0 to 30 and the right one 10 to 40, so x 5 is covered once and x
        // 20 twice. The root's alpha of 0 keeps its own fill out of both.
        COverlappingChildren(double red, double green, double blue)
        {
            root.Place(0, 0, 40, 20);
            Colour(root, 0, 0, 0, 0);
            left.Place(0, 0, 30, 20);
            Colour(left, red, green, blue);
            right.Place(10, 0, 30, 20);
            Colour(right, red, green, blue);
            root.AddChild(&left, 0, nullptr);
            root.AddChild(&right, 0, nullptr);
        }
        // Runs before the members are destroyed, so the root lets go of the children while they
        // still exist. A test may have emptied the root before.
        ~COverlappingChildren() { root.RemoveAllChildren(); }
        // The root holds pointers to the children of this very object, which a copy would share.
        COverlappingChildren(const COverlappingChildren&) = delete;
        COverlappingChildren& operator=(const COverlappingChildren&) = delete;

        CTestLightWidget root{"root"};
        CTestLightWidget left{"left"};
        CTestLightWidget right{"right"};
    };
};

// Only the root is hidden; the child keeps its own visibility and must still stay out of the
// image.
TEST_F(LightWidgetDrawing, AHiddenWidgetDrawsNeitherItselfNorItsChildren)
{
    CTestLightWidget root("root");
    root.Place(0, 0, 50, 50);
    Colour(root, 1, 0, 0);
    CTestLightWidget child("child");
    child.Place(10, 10, 10, 10);
    root.AddChild(&child, 0, nullptr);
    root.SetVisible(false);
    CCanvas canvas;
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(canvas.Pixel(5, 5), 0u);
    EXPECT_EQ(canvas.Pixel(15, 15), 0u);
    EXPECT_EQ(root.graphics.draws + child.graphics.draws, 0);
    root.RemoveAllChildren();
}

// The child reaches from 10 to 40 but its parent ends at 20. So 15, 15 shows the child's green,
// and 25, 25, inside the child's rectangle, stays untouched.
TEST_F(LightWidgetDrawing, ChildrenAreCutAtTheirParentAndOpaqueChildrenAreNotDrawnOver)
{
    CTestLightWidget root("root");
    root.Place(0, 0, 20, 20);
    Colour(root, 0, 0, 1);
    CTestLightWidget child("child");
    child.Place(10, 10, 30, 30);
    Colour(child, 0, 1, 0);
    root.AddChild(&child, 0, nullptr);
    CCanvas canvas;
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(canvas.Pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(canvas.Pixel(15, 15), 0xFF00FF00u);
    EXPECT_EQ(canvas.Pixel(25, 25), 0u) << "cut at the parent";
    root.RemoveAllChildren();
}

// Half of 255 is 127.5, hence 128 give or take 1. If each child were blended on its own, the
// overlap at x 20 would reach an alpha of 0.75, about 191.
TEST_F(LightWidgetDrawing, HalfOpacityOverTwoOverlappingChildrenBlendsOnce)
{
    COverlappingChildren scene(1, 0, 0);
    CTestLightWidget& root = scene.root;
    root.SetOpacity(0.5f);
    CCanvas canvas;
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_NEAR(CCanvas::Alpha(canvas.Pixel(5, 5)), 128, 1);
    EXPECT_EQ(canvas.Pixel(20, 5), canvas.Pixel(5, 5)) << "the overlap is not darker";
    EXPECT_EQ(BitmapSize(root), Core::C2DSize(40, 20));

    // Without children and with a graphics that applies the opacity itself, the root is drawn on a
    // fresh canvas; its bitmap must keep the size from the first draw.
    root.RemoveAllChildren();
    root.graphics.takesOpacity = true;
    CCanvas direct;
    root.GetRecursiveGraphics().Draw(direct.Surface());
    EXPECT_EQ(BitmapSize(root), Core::C2DSize(40, 20)) << "the kept bitmap is not used";
}

// Half grey multiplied once with the white backdrop gives about 128. Multiplying child by child
// would leave a quarter, about 64, in the overlap.
TEST_F(LightWidgetDrawing, MultiplyModeAppliesToTheComposedGroup)
{
    COverlappingChildren scene(0.5, 0.5, 0.5);
    CTestLightWidget& root = scene.root;
    root.SetDrawMode(14);
    CCanvas canvas;
    canvas.Fill(1, 1, 1);
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_NEAR(CCanvas::Red(canvas.Pixel(5, 5)), 128, 1);
    EXPECT_EQ(canvas.Pixel(20, 5), canvas.Pixel(5, 5)) << "children are composed first, then multiplied";
}

// The same tree is drawn four times, and the draw counters add up over the frames. An unbuffered
// widget is drawn again with each frame, while one inside the buffered widget is drawn again only
// when the kept bitmap has become stale.
TEST_F(LightWidgetDrawing, ABufferedWidgetRendersAgainOnlyAfterAnInvalidationInsideIt)
{
    CTestLightWidget root("root");
    root.Place(0, 0, 60, 60);
    CTestLightWidget buffered("buffered");
    buffered.Place(0, 0, 30, 30);
    buffered.SetBuffered(true);
    CTestLightWidget inner("inner");
    inner.Place(5, 5, 10, 10);
    CTestLightWidget sibling("sibling");
    sibling.Place(40, 40, 10, 10);
    root.AddChild(&buffered, 0, nullptr);
    root.AddChild(&sibling, 0, nullptr);
    buffered.AddChild(&inner, 0, nullptr);
    CCanvas canvas;
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    // An invalidation beside the buffered widget must leave its bitmap valid: the sibling reaches
    // 2 draws while inner stays at 1.
    sibling.Invalidate();
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(inner.graphics.draws, 1);
    EXPECT_EQ(sibling.graphics.draws, 2);
    // The request comes from a child of the buffered widget, so it has to travel up and make the
    // parent's bitmap stale.
    inner.graphics.AskRedraw({0, 0, 2, 2});
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(inner.graphics.draws, 2);
    EXPECT_EQ(canvas.Pixel(7, 7), 0xFF000000u) << "the bitmap is painted";

    buffered.SetOpacity(0.0f);
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(inner.graphics.draws, 2) << "opacity 0 draws nothing";
    root.RemoveAllChildren();
    buffered.RemoveAllChildren();
}

TEST_F(LightWidgetDrawing, BitmapsHaveTheDeviceSizeRoundedHalfAwayFromZero)
{
    struct Case
    {
        double scale;
        Core::C2DSize size;
        Core::C2DSize bitmap;
    };
    // At scale 1.25 a side of 3 units is 3.75 device pixels and the bitmap gets 4, where cutting
    // off the fraction would give 3.
    for (const Case& test :
         {Case{1.5, {100, 30}, {150, 45}}, Case{1.25, {3, 3}, {4, 4}}, Case{1.0, {7, 5}, {7, 5}}})
    {
        CTestLightWidget widget("widget");
        widget.Place(0, 0, test.size.width, test.size.height);
        widget.SetBuffered(true);
        CCanvas canvas(test.scale);
        widget.GetRecursiveGraphics().Draw(canvas.Surface());
        EXPECT_EQ(BitmapSize(widget), test.bitmap) << test.scale;
    }
}

// One widget has no width and the other no height, and both ask for a composed drawing through
// buffering, opacity or a draw mode. An error in a cairo context sticks and turns later drawing
// into nothing, so the last child, drawn after them, shows whether the frame survived.
TEST_F(LightWidgetDrawing, AZeroSizedWidgetLeavesTheRestOfTheFrameDrawn)
{
    CTestLightWidget root("root");
    root.Place(0, 0, 40, 40);
    Colour(root, 0, 0, 0, 0);
    CTestLightWidget empty("empty");
    empty.Place(5, 5, 0, 10);
    empty.SetBuffered(true);
    empty.SetOpacity(0.5f);
    CTestLightWidget emptyChild("empty child");
    CTestLightWidget flat("flat");
    flat.Place(5, 5, 10, 0);
    flat.SetDrawMode(14);
    CTestLightWidget last("last");
    last.Place(0, 0, 40, 40);
    Colour(last, 1, 0, 0);
    empty.AddChild(&emptyChild, 0, nullptr);
    flat.AddChild(new CTestLightWidget("flat child"), 1, nullptr);
    root.AddChild(&empty, 0, nullptr);
    root.AddChild(&flat, 0, nullptr);
    root.AddChild(&last, 0, nullptr);
    CCanvas canvas(1.5);
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    // Device pixel 50 is unit 33.3 at scale 1.5, inside the last child, which ends at device pixel
    // 60.
    EXPECT_EQ(canvas.Pixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(empty.graphics.draws + flat.graphics.draws, 0);
    empty.RemoveAllChildren();
    root.RemoveAllChildren();
}

// The probe at 15, 15 lies under the opaque child. At scale 1.5 the child's edges fall on whole
// pixels too, 15 and 30, yet the root's clip must stay uncut: the scale decides, not the edges.
TEST_F(LightWidgetDrawing, OpaqueChildrenCutTheirParentOnlyAtWholeDeviceScales)
{
    for (const double scale : {2.0, 1.5})
    {
        CProbeWidget root;
        root.SetSize({40, 40});
        root.graphics.probe = {15, 15};
        CTestLightWidget child("child");
        child.Place(10, 10, 10, 10);
        root.AddChild(&child, 0, nullptr);
        CCanvas canvas(scale);
        root.GetRecursiveGraphics().Draw(canvas.Surface());
        EXPECT_EQ(root.graphics.probeInClip, scale == 1.5) << scale;
        root.RemoveAllChildren();
    }
}
TEST_F(LightWidgetDrawing, APaintAmongManyChildrenDrawsWhatAWalkDrawsAndAsksOnlyThoseInItsArea)
{
    // 300 children, some half transparent, and a transparent one holding 100
    // more, whose opaque areas cut the clip through their parent.
    std::mt19937 random(11);
    // The fixed seed repeats the same layout on each run with one toolchain. The standard does not
    // fix how the distribution maps the numbers, so another library may give another layout.
    const auto pick = [&](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    CTestLightWidget root("root");
    root.Place(0, 0, 200, 200);
    Colour(root, 0.2, 0.2, 0.2);
    std::vector<CPositionCountingWidget*> children;
    // Children may stick out of their parent or have no size, and about one in four is half
    // transparent. The parent owns them; the vector only borrows the pointers, which stay valid
    // until the root is emptied.
    const auto place = [&](CTestLightWidget& parent, int extent)
    {
        auto* const child = new CPositionCountingWidget("child");
        child->Place(pick(-10, extent), pick(-10, extent), pick(0, 30), pick(0, 30));
        Colour(*child, pick(0, 4) / 4.0, pick(0, 4) / 4.0, pick(0, 4) / 4.0, pick(0, 3) == 0 ? 0.5 : 1.0);
        parent.AddChild(child, 1, nullptr);
        children.push_back(child);
    };
    auto* const holder = new CTestLightWidget("holder");
    holder->Place(50, 50, 100, 100);
    Colour(*holder, 0, 0, 0, 0);
    // The holder goes in after the 151st child, so it has siblings both below and above it.
    for (int count = 0; count < 300; ++count)
    {
        place(root, 200);
        if (count == 150)
        {
            root.AddChild(holder, 1, nullptr);
        }
    }
    for (int count = 0; count < 100; ++count)
    {
        place(*holder, 100);
    }
    // Each paint gets a new canvas, so nothing of an earlier frame can hide a missing draw. The
    // black fill comes before the clip and thus covers the whole image.
    const auto paint = [&](const Core::C2DRectangle* clip)
    {
        CCanvas canvas;
        canvas.Fill(0, 0, 0);
        if (clip != nullptr)
        {
            Graphics::ClipToRect(canvas.Surface(), *clip);
        }
        root.GetRecursiveGraphics().Draw(canvas.Surface());
        return canvas.Pixels(200, 200);
    };
    const Core::C2DRectangle area(90, 90, 8, 8);
    for (const std::string& after : {"the first paint", "moves and resizes"})
    {
        // The first paint after a change walks every child, the next ones
        // use the index made for them.
        const std::vector<std::uint32_t> walked = paint(nullptr);
        EXPECT_EQ(paint(nullptr), walked) << after;
        // The full paints asked for positions as well, so the counters start again at 0 for the
        // clipped paint.
        for (CPositionCountingWidget* const child : children)
        {
            child->positions = 0;
        }
        const std::vector<std::uint32_t> part = paint(&area);
        int asked = 0;
        for (CPositionCountingWidget* const child : children)
        {
            asked += child->positions;
        }
        EXPECT_LT(asked, 150) << after << ": the children near the area only";
        // Inside the area, x and y from 90 to 97, the clipped paint must equal the full one;
        // outside it the black fill must be left alone. The assertion ends the test at the first
        // wrong pixel.
        for (int y = 0; y < 200; ++y)
        {
            for (int x = 0; x < 200; ++x)
            {
                const bool inside =
                    x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                ASSERT_EQ(part[y * 200 + x], inside ? walked[y * 200 + x] : 0xFF000000u)
                    << after << " at " << x << ", " << y;
            }
        }
        // Changes the children for the next round, after which an index that was not renewed would
        // show up as wrong pixels. One child may be picked more than once.
        for (int count = 0; count < 60; ++count)
        {
            CPositionCountingWidget& child = *children[pick(0, static_cast<int>(children.size()) - 1)];
            child.MoveBy({pick(-20, 20), pick(-20, 20)});
            child.SetSize({pick(0, 40), pick(0, 40)});
        }
    }
    root.RemoveAllChildren();
}
} // namespace
} // namespace Orvik::GUI
