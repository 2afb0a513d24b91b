/*
 * Paints a small tree of light widgets through the OpenGL adapter in an X11 window and checks
 * single pixels at scales 1 and 2. The adapter copies the back buffer at the end of each overlay
 * paint; a test pumps messages until the first paint has happened and then probes the corners of
 * the red child and their neighbours. The scale 2 fixture changes a property of the X server, so
 * it has to undo that when it is torn down.
 */
#include "graphics/opengl/CGLLightWidgetAdapter.h"
#include "graphics/opengl/tests/x11/X11ViewTest.h"
#include "windowing/core/Dpi.h"
#include "windowing/x11/X11NativeChild.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Orvik::GUI::OpenGL
{
namespace
{
using GUI::Testing::CTestLightWidget;
using Testing::X11ViewTest;

// Keeps what each paint left in the back buffer, rows top down (0xRRGGBB),
// and counts the destroy hook.
class CReadingAdapter : public CGLLightWidgetAdapter
{
public:
    // The counter belongs to the test, so it can still be read once the adapter is gone.
    CReadingAdapter(ILightWidget* lightWidget, int& destroyings)
        : CGLLightWidgetAdapter(lightWidget, true), m_destroyings(destroyings)
    {
    }
    // The window goes while this part's hook still counts.
    ~CReadingAdapter() override { DestroySystemObject(); }

    std::uint32_t Pixel(int x, int y) const
    {
        // OpenGL returns the bottom row first, so y is flipped: in a height of 80, row 10 from the
        // top is row 69 of the buffer. The mask drops alpha, and at() throws for a position
        // outside the buffer.
        return pixels.at(static_cast<std::size_t>((height - 1 - y) * width + x)) & 0xFFFFFF;
    }

    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    int paints = 0;

protected:
    void OnContextDestroying() override
    {
        ++m_destroyings;
        CGLLightWidgetAdapter::OnContextDestroying();
    }
    void PaintOverlay(const Core::C2DRectangle& rect) override
    {
        // The base draws first, so that what it paints is part of the pixels read below.
        CGLLightWidgetAdapter::PaintOverlay(rect);
        width = rect.width;
        height = rect.height;
        // One 32-bit element holds the four bytes of a pixel. Sizing the buffer anew for every
        // paint keeps glReadPixels within it after a resize.
        pixels.assign(static_cast<std::size_t>(width * height), 0);
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        // Counted after the read, so a count above 0 means that the pixels are filled.
        ++paints;
    }

private:
    int& m_destroyings;
};

// A transparent 100 x 80 root holding a red child at (10, 10, 20, 20).
CTestLightWidget* MakeRedTree()
{
    auto* const root = new CTestLightWidget("root");
    root->Place(0, 0, 100, 80);
    root->graphics.alpha = 0.0;
    auto* const red = new CTestLightWidget("red");
    red->Place(10, 10, 20, 20);
    red->graphics.red = 1.0;
    root->AddChild(red, 1, nullptr);
    return root;
}

// Checks the red rectangle (10, 10, 20, 20) in device pixels at the scale.
void ExpectRedRectangle(const CReadingAdapter& adapter, int scale)
{
    // A wrong size would make the probes below meaningless. The assertion leaves only this
    // function, not the calling test.
    ASSERT_EQ(adapter.width, 100 * scale);
    ASSERT_EQ(adapter.height, 80 * scale);
    const int first = 10 * scale;
    // The last pixel inside the rectangle: 29 at scale 1 and 59 at scale 2, where the rectangle
    // starts at 20.
    const int last = 30 * scale - 1;
    for (const int at : {first, last})
    {
        EXPECT_EQ(adapter.Pixel(at, at), 0xFF0000u) << "scale " << scale << " at " << at;
        EXPECT_EQ(adapter.Pixel(first, at), 0xFF0000u) << "scale " << scale << " at " << at;
    }
    // One pixel beyond each edge must be clear. At scale 2 these are (19, 20), (20, 19), (60, 59)
    // and (59, 60), so a shift by a single device pixel fails.
    EXPECT_EQ(adapter.Pixel(first - 1, first), 0u) << "scale " << scale;
    EXPECT_EQ(adapter.Pixel(first, first - 1), 0u) << "scale " << scale;
    EXPECT_EQ(adapter.Pixel(last + 1, last), 0u) << "scale " << scale;
    EXPECT_EQ(adapter.Pixel(last, last + 1), 0u) << "scale " << scale;
    EXPECT_EQ(adapter.Pixel(50 * scale, 50 * scale), 0u) << "the clear colour around it";
}

TEST_F(X11ViewTest, ALightWidgetTreeLiesOnItsPixelsAndTheTextureGoesWithTheAdapter)
{
    int destroyings = 0;
    auto adapter = std::make_unique<CReadingAdapter>(MakeRedTree(), destroyings);
    adapter->SetPosition({30, 40});
    if (!CreateWithContext(*adapter))
    {
        return;
    }
    ASSERT_TRUE(PumpUntil([&] { return adapter->paints > 0; }));
    ExpectRedRectangle(*adapter, 1);
    // Deleted here, inside the test, so that the hook has run before the count is checked.
    adapter.reset();
    EXPECT_EQ(destroyings, 1);
}

// The same at 192 DPI: the server's Xft.dpi changes while the layer is
// connected, and the per-monitor aware root follows.
class X11ScaledViewTest : public X11ViewTest
{
protected:
    void SetUp() override
    {
        // A window takes on its thread's awareness when it is created, so this has to precede the
        // base set-up.
        m_awareness = wl::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        X11ViewTest::SetUp();
    }

    void TearDown() override
    {
        // The property is shared by all clients of the server, so it is removed only if this test
        // has set it.
        if (m_changedDpi)
        {
            std::system("xprop -root -remove RESOURCE_MANAGER");
        }
        X11ViewTest::TearDown();
        wl::SetThreadDpiAwarenessContext(m_awareness);
    }

    bool ChangeDpi()
    {
        // The shell returns a non-zero status if xprop is missing or fails, and the caller then
        // skips the test.
        m_changedDpi = std::system("xprop -root -f RESOURCE_MANAGER 8s "
                                   "-set RESOURCE_MANAGER 'Xft.dpi: 192' 2>/dev/null") == 0;
        return m_changedDpi;
    }

private:
    wl::DPI_AWARENESS_CONTEXT m_awareness = nullptr;
    bool m_changedDpi = false;
};

TEST_F(X11ScaledViewTest, ALightWidgetTreeLiesOnItsPixelsAtScaleTwo)
{
    ASSERT_NE(wl::x11::DisplayOf(root), nullptr);
    // Waits for 96 first, so that the later 192 shows a change made while connected and not the
    // starting value.
    ASSERT_TRUE(PumpUntil([&] { return wl::GetDpiForWindow(root) == 96; }));
    if (!ChangeDpi())
    {
        GTEST_SKIP() << "xprop is missing";
    }
    // The adapter is created only after the root has followed, so it starts at the new scale.
    ASSERT_TRUE(PumpUntil([&] { return wl::GetDpiForWindow(root) == 192; }));
    int destroyings = 0;
    CReadingAdapter adapter(MakeRedTree(), destroyings);
    adapter.SetPosition({10, 10});
    if (!CreateWithContext(adapter))
    {
        return;
    }
    // 192 / 96 = 2, which turns the 100 x 80 tree into 200 x 160 device pixels.
    EXPECT_EQ(adapter.GetScaleFactor(), 2.0);
    ASSERT_TRUE(PumpUntil([&] { return adapter.paints > 0; }));
    ExpectRedRectangle(adapter, 2);
}
} // namespace
} // namespace Orvik::GUI::OpenGL
