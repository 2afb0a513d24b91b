/*
 * Checks the adapter that lets a widget be drawn as a graphics object, as for a drag image.
 * Drawing goes through an off-screen bitmap whose first pixel is compared. The adapter must show
 * the widget's own opacity, decline any opacity set on it, and pass size changes on to the widget.
 */
#include "skin/ui/CRecursiveWidgetGraphics.h"

#include "graphics/CColorDrawer.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"
#include "gui/CGraphicsLightWidget.h"
#include "gui/tests/GuiTestFixture.h"

#include <cstdint>
#include <memory>

namespace Orvik::AppEngine::Testing
{
namespace
{
GUI::LightWidgets::CGraphicsLightWidget* RedBox(int side)
{
    auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(
        new Graphics::CColorDrawer(Core::CColor(255, 0, 0), true), true);
    widget->SetSize({side, side});
    return widget;
}

// The surface is flushed before the pixel is read from the bitmap's memory. One pixel is enough
// because the box has a single colour.
std::uint32_t DrawnCorner(Graphics::I2DGraphics& graphics)
{
    Graphics::CDIBBitmap bitmap(graphics.GetSize(), 32);
    const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    graphics.Draw(*surface);
    surface->Flush();
    return *static_cast<const std::uint32_t*>(bitmap.GetBits());
}
} // namespace

using RecursiveWidgetGraphicsTest = GUI::Testing::GuiTest;

TEST_F(RecursiveWidgetGraphicsTest, DrawsTheWidgetAsItIsWithoutTakingTheDragOpacity)
{
    const std::unique_ptr<GUI::LightWidgets::CGraphicsLightWidget> leaf(RedBox(4));
    leaf->SetOpacity(0.5F);
    CRecursiveWidgetGraphics image(*leaf);
    EXPECT_EQ(image.GetSize(), Core::C2DSize(4, 4));
    EXPECT_TRUE(image.IsTransparent()) << "the widget is half opaque";
    EXPECT_TRUE(image.IsOpaque({1, 1}));

    const std::uint32_t before = DrawnCorner(image);
    // The top byte is the alpha: 0.5 * 255 = 127.5, so 128 with a tolerance of one.
    EXPECT_NEAR(static_cast<int>(before >> 24), 128, 1) << "the widget's own opacity is drawn";
    // Repeated so that an accumulating change would show: three halvings would take 0.5 down to
    // 0.0625.
    for (int drag = 0; drag < 3; ++drag)
        EXPECT_FALSE(image.SetOpacity(0.5)) << "the caller applies it";
    EXPECT_EQ(leaf->GetOpacity(), 0.5F) << "drags leave the widget's opacity alone";
    EXPECT_EQ(DrawnCorner(image), before);

    image.SetSize({6, 3});
    EXPECT_EQ(leaf->GetSize(), Core::C2DSize(6, 3));
}

TEST_F(RecursiveWidgetGraphicsTest, ABufferedParentKeepsItsOpacity)
{
    const std::unique_ptr<GUI::LightWidgets::CGraphicsLightWidget> parent(RedBox(8));
    RedBox(2)->SetParent(parent.get(), 1, nullptr);
    // Repeats the opacity check on a buffered widget that has a child.
    parent->SetBuffered(true);
    parent->SetOpacity(0.25F);
    CRecursiveWidgetGraphics image(*parent);
    EXPECT_FALSE(image.SetOpacity(0.5));
    EXPECT_EQ(parent->GetOpacity(), 0.25F);
}
} // namespace Orvik::AppEngine::Testing
