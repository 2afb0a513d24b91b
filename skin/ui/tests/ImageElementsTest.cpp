#include "skin/ui/CEmptyGraphics.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "graphics/CColorDrawer.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CSVGSourceGraphics.h"
#include "graphics/IDrawSurface.h"
#include "gui/CGraphicsLightWidget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// Skins of WIDGET and svg elements on the headless back-end, with the
// skin's own WIDGET element (the fixture's test widget is replaced).
class ImageElementsTest : public SkinWidgetTest
{
protected:
    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        CSkinUIElementsHandler& handler = widget->GetFactory().GetElementsHandler();
        CSkinUITagTable fresh;
        const CSkinUITagTable::Row* row = fresh.Find("WIDGET");
        handler.GetTagTable().SetParseHandlers("WIDGET", row->start, row->end);
        handler.RegisterElementHandlers();
    }

    // The drawers of the skin's top-level widgets, in order.
    std::vector<Graphics::I2DGraphics*> Drawers()
    {
        std::vector<Graphics::I2DGraphics*> drawers;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            auto* graphics = dynamic_cast<GUI::LightWidgets::CGraphicsLightWidget*>(children->GetValue());
            drawers.push_back(graphics != nullptr ? &graphics->GetGraphics() : nullptr);
        }
        return drawers;
    }

    // The ARGB word at (x, y) of the drawer drawn on a cleared bitmap.
    std::uint32_t Drawn(Graphics::I2DGraphics& drawer, int x, int y)
    {
        const Core::C2DSize size = drawer.GetSize();
        Graphics::CDIBBitmap bitmap(size, 32);
        const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        drawer.Draw(*surface);
        surface->Flush();
        return static_cast<const std::uint32_t*>(bitmap.GetBits())[y * size.width + x];
    }
};

TEST_F(ImageElementsTest, WidgetIsAnEmptyMouseAreaOrAColouredOneWithPublishedChannels)
{
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='c.background_color.g;e.background_color.g'/>"
                         "<WIDGET id='e' width='10' height='10'/>"
                         "<WIDGET id='c' width='10' height='10' background_color='#204060'/>"
                         "<WIDGET width='10' height='10' background_color='204060'/></SKIN>",
                         1.0, false));
    const std::vector<Graphics::I2DGraphics*> drawers = Drawers();
    ASSERT_EQ(drawers.size(), 3U);
    auto* empty = dynamic_cast<CEmptyGraphics*>(drawers[0]);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsTransparent());
    EXPECT_TRUE(empty->IsOpaque({5, 5})) << "it takes the mouse";
    EXPECT_FALSE(Has("e.background_color.g"));

    auto* colour = dynamic_cast<Graphics::CColorDrawer*>(drawers[1]);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetColor(), Core::CColor(0x20, 0x40, 0x60));
    EXPECT_EQ(dynamic_cast<Graphics::CColorDrawer&>(*drawers[2]).GetColor(), Core::CColor(0, 0, 0))
        << "a colour without hash sign is black";

    EXPECT_FALSE(Has("c.background_color.r")) << "only referenced channels exist";
    DataModel::ICaptureParam* green = Param("c.background_color.g");
    ASSERT_NE(green, nullptr);
    const struct
    {
        double written;
        unsigned char stored;
    } rows[] = {{0.5, 128}, {2.0, 255}, {-1.0, 0}};
    for (const auto& row : rows)
    {
        green->SetValue(row.written);
        EXPECT_EQ(colour->GetColor().green, row.stored) << row.written;
    }
    widget->UnloadSkin();
    EXPECT_FALSE(Has("c.background_color.g"));
}

TEST_F(ImageElementsTest, SvgDrawsItsMarkupAndRedrawsWhatTheModelWrites)
{
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='s.innerSVG;s.currentcolor.b'/>"
                         "<VARIABLE id='fill' value='#FF0000'/>"
                         "<svg id='s' width='20' height='10'><rect width='20' height='10' fill='$fill$'/>"
                         "</svg><svg width='8' height='8'><circle r='2' fill='currentColor'/></svg></SKIN>",
                         1.0, false));
    const std::vector<Graphics::I2DGraphics*> drawers = Drawers();
    ASSERT_EQ(drawers.size(), 2U);
    ASSERT_EQ(drawers[0]->GetSize(), Core::C2DSize(20, 10));
    EXPECT_EQ(Drawn(*drawers[0], 10, 5), 0xFFFF0000U);

    auto* inner = widget->GetSkinData().GetModel().GetObjectsDictionary()->GetString("s.innerSVG", false);
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->GetValue(), "<rect fill=\"#FF0000\" height=\"10\" width=\"20\">\n</rect>\n");
    inner->SetValue("<rect width='20' height='10' fill='currentColor'/>");
    EXPECT_EQ(Drawn(*drawers[0], 10, 5), 0xFF000000U) << "the inherited text colour";
    Param("s.currentcolor.b")->SetValue(1.0);
    EXPECT_EQ(Drawn(*drawers[0], 10, 5), 0xFF0000FFU);
    widget->UnloadSkin();
    EXPECT_FALSE(Has("s.innerSVG"));
}

TEST_F(ImageElementsTest, ASkinStoppedInsideAnSvgLeavesAUsableWidget)
{
    EXPECT_FALSE(widget->LoadSkin("<SKIN><svg id='s'><rect width='2' height='2'/>", 1.0, false));
    ASSERT_TRUE(widget->LoadSkin("<SKIN><svg width='4' height='4'><rect width='4' height='4'/></svg></SKIN>",
                                 1.0, false));
    EXPECT_EQ(Drawers().size(), 1U);
}
TEST_F(ImageElementsTest, SvgMarginsAreBoundedAsTheLargestSurface)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN><svg width='4' height='4' h_margin='-1e12' v_margin='1e12'>"
                                 "<rect width='4' height='4'/></svg></SKIN>",
                                 1.0, false));
    auto* svg = dynamic_cast<Graphics::CSVGSourceGraphics*>(Drawers().at(0));
    ASSERT_NE(svg, nullptr);
    svg->SetSize({4, 4});
    const std::string text = svg->BuildText(true);
    EXPECT_NE(text.find(" width=\"65540."), std::string::npos) << text;
    EXPECT_NE(text.find(" height=\"-65532."), std::string::npos) << text;
}
} // namespace Orvik::AppEngine::Testing
