/*
 * Draws the colour scale and the surface colour map into pixel canvases and checks both the pixels
 * and the buffers behind them. The sample counts come from the widget's size, the sample rate or a
 * set number of positions, with an upper limit per axis. Since the surfaces used are constant, the
 * expected colour of a map follows directly from the value and the z range of 0 to 1. Sizes and
 * counts are set before Draw, and sample counts and buffers are read after it.
 */
#include "skin/widgets/CGUIColorScaleViewer.h"
#include "skin/widgets/CGUISurfaceColorMap.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/PixelCanvas.h"

#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawPatternSelect.h"
#include "gui/tests/GuiTestFixture.h"
#include "math/CConstantBinaryFunction.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Objects::CParamInfo;
using Objects::kParamTypeReal;

std::uint32_t Alpha(std::uint32_t pixel)
{
    // Pixels are 32-bit numbers with alpha in the top byte, then red, green and blue.
    return pixel >> 24;
}
std::uint32_t Red(std::uint32_t pixel)
{
    return (pixel >> 16) & 0xFF;
}

// A canvas painted black, so that drawn colours composite over black.
struct CBlackCanvas : CPixelCanvas
{
    CBlackCanvas(int width, int height) : CPixelCanvas(width, height)
    {
        // The black is opaque, so the canvas has full alpha before anything is drawn on it.
        Surface().GetSource().SetRGBA(0, 0, 0, 1);
        Graphics::FillRect(Surface(), Core::C2DRectangle(0, 0, width, height));
    }
};

class ColorMapsTest : public GUI::Testing::GuiTest
{
protected:
    // The range 0 to 1 makes a parameter value equal to its position, so a value of 0.5 lies
    // halfway between the low and the high colour.
    CParamInfo info{kParamTypeReal, 0, 1, 0};
};

TEST_F(ColorMapsTest, ColorScaleRunsFromTheLowToTheHighColour)
{
    CGUIColorScaleViewer scale(&info);
    scale.SetSize({100, 10});
    CPixelCanvas horizontal(100, 10);
    scale.GetScaleGraphics().Draw(horizontal.Surface());
    // With no number of positions set, the scale takes one sample per pixel of its length, here
    // 100.
    EXPECT_EQ(scale.GetScaleGraphics().GetSampleCount(), 100);
    EXPECT_EQ(horizontal.At(0, 5), 0xFF000000u);
    // A grey one level below white still passes, which leaves room for rounding at the high end.
    EXPECT_GE(horizontal.At(99, 5), 0xFFFEFEFEu);
    EXPECT_NEAR(static_cast<int>(Red(horizontal.At(50, 5))), 128, 4);

    scale.GetScaleGraphics().SetOrientation(1);
    scale.SetSize({10, 100});
    CPixelCanvas vertical(10, 100);
    scale.GetScaleGraphics().Draw(vertical.Surface());
    // Standing upright the scale has its high colour at the top, so row 0 is white and row 99
    // black.
    EXPECT_GE(vertical.At(5, 0), 0xFFFEFEFEu);
    EXPECT_EQ(vertical.At(5, 99), 0xFF000000u);

    scale.GetConfig().SetPositionsCount(2);
    scale.GetScaleGraphics().Draw(vertical.Surface());
    // A set number of positions takes the place of the pixel count: two samples now cover all 100
    // pixels.
    EXPECT_EQ(scale.GetScaleGraphics().GetSampleCount(), 2);
}

TEST_F(ColorMapsTest, ColorMapsBelowFullOpacityWritePremultipliedPixels)
{
    CGUIColorScaleViewer scale(&info);
    scale.SetSize({100, 10});
    scale.GetScaleGraphics().SetHighColor({255, 255, 255});
    ASSERT_TRUE(scale.GetScaleGraphics().SetOpacity(0.5));
    CBlackCanvas canvas(100, 10);
    scale.GetScaleGraphics().Draw(canvas.Surface());
    const auto* const strip =
        static_cast<const std::uint32_t*>(scale.GetScaleGraphics().GetStrip().GetBits());
    // Half of 255 is 127.5, rounded up to 0x80. Red is premultiplied, so white is stored as about
    // 128 and not as 255.
    EXPECT_EQ(Alpha(strip[99]), 0x80u);
    EXPECT_NEAR(static_cast<int>(Red(strip[99])), 128, 1);
    // White at half opacity over black is mid grey, not white.
    EXPECT_NEAR(static_cast<int>(Red(canvas.At(99, 5))), 128, 2);
    // Half-transparent white over an opaque canvas leaves the canvas opaque.
    EXPECT_EQ(Alpha(canvas.At(99, 5)), 0xFFu);

    // A constant 1.0 is the top of the z range, so every sample of the map has the high colour and
    // any pixel can be checked.
    Objects::CCaptureSurface surface(new Math::CConstantBinaryFunction(1.0));
    surface.GetWritableInfo().SetXInfo(info);
    surface.GetWritableInfo().SetYInfo(info);
    surface.GetWritableInfo().SetZInfo(info);
    CGUISurfaceColorMap map;
    map.GetViewer().Connect(&surface);
    map.SetSize({40, 30});
    map.GetDrawer().SetOpacity(0.5);
    CBlackCanvas mapCanvas(40, 30);
    map.GetDrawer().Draw(mapCanvas.Surface());
    const auto* const image = static_cast<const std::uint32_t*>(map.GetDrawer().GetImage().GetBits());
    EXPECT_EQ(Alpha(image[0]), 0x80u);
    EXPECT_NEAR(static_cast<int>(Red(image[0])), 128, 1);
    EXPECT_NEAR(static_cast<int>(Red(mapCanvas.At(20, 15))), 128, 2);
}

TEST_F(ColorMapsTest, SurfaceMapSamplesPerPixelPerRateOrPerPosition)
{
    Objects::CCaptureSurface surface(new Math::CConstantBinaryFunction(0.5));
    surface.GetWritableInfo().SetXInfo(info);
    surface.GetWritableInfo().SetYInfo(info);
    surface.GetWritableInfo().SetZInfo(info);
    CGUISurfaceColorMap map;
    map.GetViewer().Connect(&surface);
    CGUISurfaceColorMapDrawer& drawer = map.GetDrawer();
    CPixelCanvas canvas(200, 100);
    // A count of -1 leaves the x axis to pixels and rate: 100 pixels at rate 0.5 give 50 samples.
    // A count of 3 replaces the pixels on that axis only, and orientation 1 swaps the two counts,
    // 3 × 100 becoming 100 × 3.
    struct
    {
        int width, height;
        float rate;
        int xPositions;
        int orientation;
        Core::C2DSize samples;
    } rows[] = {{100, 100, 1.0f, -1, 0, {100, 100}},
                {100, 100, 0.5f, -1, 0, {50, 50}},
                {200, 100, 1.0f, 3, 0, {3, 100}},
                {200, 100, 1.0f, 3, 1, {100, 3}}};
    for (const auto& row : rows)
    {
        map.SetSize({row.width, row.height});
        drawer.SetSampleRate(row.rate);
        drawer.SetOrientation(row.orientation);
        map.GetViewer().GetXConfig().SetPositionsCount(row.xPositions);
        drawer.Draw(canvas.Surface());
        EXPECT_EQ(drawer.GetSampleCounts(), row.samples) << row.width << " " << row.rate;
    }
    // The value 0.5 gives the middle grey, 0.5 × 255 = 127.5, whatever the sampling of the last
    // row was.
    EXPECT_NEAR(static_cast<int>(Red(canvas.At(50, 50))), 127, 2);
    // A narrower map keeps its buffer.
    const Core::C2DSize buffer = drawer.GetImage().GetSize();
    map.SetSize({50, 50});
    drawer.Draw(canvas.Surface());
    EXPECT_EQ(drawer.GetImage().GetSize(), buffer);
}

TEST_F(ColorMapsTest, HugeCountsSampleAtMost2048PerAxisIntoBuffersOfTheSamplesOnly)
{
    Objects::CCaptureSurface surface(new Math::CConstantBinaryFunction(0.5));
    surface.GetWritableInfo().SetXInfo(info);
    surface.GetWritableInfo().SetYInfo(info);
    surface.GetWritableInfo().SetZInfo(info);
    CGUISurfaceColorMap map;
    map.GetViewer().Connect(&surface);
    map.SetSize({20, 20});
    // The largest int on x and 3 on y: only the x axis is cut to 2048, and the buffer takes the
    // size of the samples, not the 20 × 20 of the map.
    map.GetViewer().GetXConfig().SetPositionsCount(2147483647);
    map.GetViewer().GetYConfig().SetPositionsCount(3);
    CPixelCanvas canvas(20, 20);
    map.GetDrawer().Draw(canvas.Surface());
    EXPECT_EQ(map.GetDrawer().GetSampleCounts(), Core::C2DSize(2048, 3));
    EXPECT_EQ(map.GetDrawer().GetImage().GetSize(), Core::C2DSize(2048, 3));

    CGUIColorScaleViewer scale(&info);
    scale.SetSize({1000000, 10});
    scale.GetConfig().SetPositionsCount(2147483647);
    scale.GetScaleGraphics().Draw(canvas.Surface());
    EXPECT_EQ(scale.GetScaleGraphics().GetSampleCount(), 2048);
    EXPECT_EQ(scale.GetScaleGraphics().GetStrip().GetSize(), Core::C2DSize(2048, 1));
    // With -1 the samples follow the length again, and a length of 1000000 pixels meets the same
    // limit of 2048.
    scale.GetConfig().SetPositionsCount(-1);
    scale.GetScaleGraphics().Draw(canvas.Surface());
    EXPECT_EQ(scale.GetScaleGraphics().GetStrip().GetSize(), Core::C2DSize(2048, 1));
}

// The extra pixels are what the zoomed content has beyond the widget, width × (zoom − 1): 300 × 1
// = 300, then 150 × 1 = 150 after the map is narrowed.
TEST_F(ColorMapsTest, SurfaceMapPublishesThePixelsAZoomAdds)
{
    Objects::CCaptureSurface surface(new Math::CConstantBinaryFunction(0.5));
    surface.GetWritableInfo().SetXInfo(info);
    surface.GetWritableInfo().SetYInfo(info);
    surface.GetWritableInfo().SetZInfo(info);
    CGUISurfaceColorMap map;
    map.GetViewer().Connect(&surface);
    map.SetSize({300, 100});
    EXPECT_EQ(map.GetDrawer().GetXExtraPixels(), 0.0);
    Controls::Testing::CCounter changes;
    map.GetDrawer().GetExtraPixelsChangedEvent().AddListener(&changes);
    map.GetViewer().GetXConfig().SetZoom(2);
    EXPECT_EQ(map.GetDrawer().GetXExtraPixels(), 300.0);
    map.SetSize({150, 100});
    EXPECT_EQ(map.GetDrawer().GetXExtraPixels(), 150.0);
    // One change for the zoom and one for the new size; the first SetSize came before the listener
    // was added.
    EXPECT_EQ(changes.count, 2);
    // The counter is declared after the map and so destroyed before it; it has to leave the event
    // while it still exists.
    map.GetDrawer().GetExtraPixelsChangedEvent().RemoveAllOf(&changes);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
