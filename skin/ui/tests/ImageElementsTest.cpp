/*
 * Loads small skin strings into a headless widget and checks the child widgets they produce:
 * drawer type, size, drawn pixels and published model parameters. One fixture puts the skin's own
 * WIDGET handlers back and covers WIDGET and svg. The other writes PNG files into an allowed and a
 * forbidden folder and covers IMAGE, group boxes and pushable state images. In both, a test loads
 * a skin, walks the widget's children in skin order, then compares sizes or renders a drawer into
 * a 32-bit bitmap and reads single pixels.
 */
#include "skin/ui/CEmptyGraphics.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "datamodel/core/TIConstValue.h"
#include "foundation/core/CEventProvider.h"
#include "graphics/CColorDrawer.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CSVGSourceGraphics.h"
#include "graphics/IDrawSurface.h"
#include "graphics/tests/ImageFixtures.h"
#include "gui/CBitmapLightWidget.h"
#include "gui/CGraphicsLightWidget.h"
#include "skin/ui/ElementImages.h"
#include "skin/widgets/CGUIImageGroupBox.h"
#include "skin/widgets/CPushableImageWidgetGraphics.h"
#include "skin/widgets/PushableWidget.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"

#include <cairo.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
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
        // The base setup has to run first, because this already works on the fixture's widget.
        CSkinUIElementsHandler& handler = widget->GetFactory().GetElementsHandler();
        // A newly built tag table still holds the standard WIDGET row. The row pointer refers into
        // this local table, so its handlers are copied out before the table goes away.
        CSkinUITagTable fresh;
        const CSkinUITagTable::Row* row = fresh.Find("WIDGET");
        handler.GetTagTable().SetParseHandlers("WIDGET", row->start, row->end);
        // Registration comes after the row is replaced, so it runs with the skin's own WIDGET
        // handlers in the table.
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
            // A child of another type is kept as null, so an index into the result still matches
            // the element's position in the skin. The pointers are borrowed from the loaded skin
            // and must not be kept across an unload or another load.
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
        // At 32 bits a row is exactly width words with no padding, so the pixel is found at y *
        // width + x; for (10, 5) in a 20 wide drawer that is word 110. The point must lie inside
        // the drawer, as nothing checks it. The surface is flushed first so that the drawing has
        // reached the bitmap's memory.
        return static_cast<const std::uint32_t*>(bitmap.GetBits())[y * size.width + x];
    }
};

// Both e and c are listed as exposed, yet e gets no parameter because it has no background colour
// to publish. The third element has no id and shows how a malformed colour is read.
TEST_F(ImageElementsTest, WidgetIsAnEmptyMouseAreaOrAColouredOneWithPublishedChannels)
{
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='c.background_color.g;e.background_color.g'/>"
                         "<WIDGET id='e' width='10' height='10'/>"
                         "<WIDGET id='c' width='10' height='10' background_color='#204060'/>"
                         "<WIDGET width='10' height='10' background_color='204060'/></SKIN>",
                         1.0, false));
    const std::vector<Graphics::I2DGraphics*> drawers = Drawers();
    // The size is asserted, not just expected, because the lines below index the list up to 2.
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
    // A channel is written as a fraction of 255, rounded and then held in a byte: 0.5 gives 127.5
    // and is stored as 128, while 2.0 and -1.0 are clamped to 255 and 0.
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
    // Unloading takes the published parameter away, so neither green nor colour may be used after
    // this line.
    widget->UnloadSkin();
    EXPECT_FALSE(Has("c.background_color.g"));
}

// Follows one svg through its life: the variable is expanded at load, the markup is published as
// innerSVG, and writes to the model change the next drawing without another load.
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
    // The published text is rebuilt from the parsed elements, not copied from the skin: the
    // variable is already replaced, attributes come in alphabetical order with double quotes, and
    // each tag ends its line. The comparison is exact, so any change in that formatting fails
    // here.
    EXPECT_STREQ(inner->GetValue(), "<rect fill=\"#FF0000\" height=\"10\" width=\"20\">\n</rect>\n");
    inner->SetValue("<rect width='20' height='10' fill='currentColor'/>");
    EXPECT_EQ(Drawn(*drawers[0], 10, 5), 0xFF000000U) << "the inherited text colour";
    // Only blue is raised. Red and green keep the 0 of the default black, so currentColor becomes
    // pure blue.
    Param("s.currentcolor.b")->SetValue(1.0);
    EXPECT_EQ(Drawn(*drawers[0], 10, 5), 0xFF0000FFU);
    widget->UnloadSkin();
    EXPECT_FALSE(Has("s.innerSVG"));
}

// The first skin ends before its svg is closed, so the load fails halfway through collecting
// markup. The second load on the same widget must not inherit that state: exactly one drawer is
// expected, with nothing left over from the broken svg.
TEST_F(ImageElementsTest, ASkinStoppedInsideAnSvgLeavesAUsableWidget)
{
    EXPECT_FALSE(widget->LoadSkin("<SKIN><svg id='s'><rect width='2' height='2'/>", 1.0, false));
    ASSERT_TRUE(widget->LoadSkin("<SKIN><svg width='4' height='4'><rect width='4' height='4'/></svg></SKIN>",
                                 1.0, false));
    EXPECT_EQ(Drawers().size(), 1U);
}
TEST_F(ImageElementsTest, SvgMarginsAreBoundedAsTheLargestSurface)
{
    // Each margin is taken off both sides and is limited to 32768 either way. The width becomes 4
    // + 2 * 32768 = 65540 and the height 4 - 2 * 32768 = -65532, where the raw values would give
    // numbers in the trillions.
    ASSERT_TRUE(widget->LoadSkin("<SKIN><svg width='4' height='4' h_margin='-1e12' v_margin='1e12'>"
                                 "<rect width='4' height='4'/></svg></SKIN>",
                                 1.0, false));
    auto* svg = dynamic_cast<Graphics::CSVGSourceGraphics*>(Drawers().at(0));
    ASSERT_NE(svg, nullptr);
    svg->SetSize({4, 4});
    const std::string text = svg->BuildText(true);
    // The leading space keeps an attribute whose name merely ends in width from matching, and
    // stopping at the decimal point leaves the number of decimals open.
    EXPECT_NE(text.find(" width=\"65540."), std::string::npos) << text;
    EXPECT_NE(text.find(" height=\"-65532."), std::string::npos) << text;
}
} // namespace Orvik::AppEngine::Testing

namespace Orvik::AppEngine::Testing
{
namespace
{
// A PNG of the size in one colour (0xAARRGGBB), written with cairo.
void WritePng(const std::string& path, int width, int height, std::uint32_t argb)
{
    // A new image surface starts fully transparent, so painting over it leaves exactly the given
    // colour. Cairo takes each component as 0 to 1 without premultiplied alpha, hence the division
    // by 255. The context and the surface are released by hand, the surface after it has been
    // written.
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* const cr = cairo_create(surface);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// IMAGE skins in an allowed folder holding the test's pictures.
class ImageElementTest : public SkinFilesTest
{
protected:
    void SetUp() override
    {
        SkinFilesTest::SetUp();
        // Width and height differ so that swapped axes show up in the size checks. The blue
        // picture is just as valid as the red one; only its folder sets it apart.
        WritePng(allowed.File("red.png"), 12, 8, 0xFFFF0000u);
        WritePng(outside.File("blue.png"), 12, 8, 0xFF0000FFu);
    }
    std::vector<Core::C2DSize> Sizes()
    {
        std::vector<Core::C2DSize> sizes;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
            sizes.push_back(children->GetValue()->GetSize());
        return sizes;
    }
};

// An element size replaces the picture's size on its own axis only, and both are multiplied by the
// scale. At scale 2 the four elements measure 24 x 16, 60 x 16, 24 x 40 and 0 x 0.
TEST_F(ImageElementTest, AnImageTakesItsPicturesSizeAtTheScaleUnlessTheElementSizesIt)
{
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(Load("<IMAGE image='red.png'/><IMAGE image='red.png' width='30'/>"
                         "<IMAGE image='red.png' repeat='true' height='20'/><IMAGE/>",
                         scale));
        const std::vector<Core::C2DSize> expected = {
            {12 * scale, 8 * scale}, {30 * scale, 8 * scale}, {12 * scale, 20 * scale}, {0, 0}};
        EXPECT_EQ(Sizes(), expected);
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        children->Reset();
        auto* image = dynamic_cast<GUI::LightWidgets::CBitmapLightWidget*>(children->GetValue());
        ASSERT_NE(image, nullptr);
        // Checks the picture inside the widget as well, since a widget of the right size could
        // still hold an unscaled image.
        EXPECT_EQ(image->GetImageGraphics().GetImageSize(), Core::C2DSize(12 * scale, 8 * scale));
    }
}

TEST_F(ImageElementTest, APictureOutsideTheAllowedFoldersIsNotReadAndTheImageStaysEmpty)
{
    // A refused picture does not fail the load: the element still exists, but with size 0 x 0.
    EXPECT_TRUE(Load("<IMAGE image='" + outside.File("blue.png") + "'/>", 1.0));
    ASSERT_EQ(Sizes().size(), 1U);
    EXPECT_EQ(Sizes()[0], Core::C2DSize(0, 0));
    EXPECT_FALSE(box.warnings.empty()) << "the refused file is reported";
    // The widget stays usable.
    EXPECT_TRUE(Load("<IMAGE image='red.png'/>", 1.0));
    EXPECT_EQ(Sizes()[0], Core::C2DSize(12, 8));
}
TEST_F(ImageElementTest, APictureLargerThanTheLargestSurfaceIsRefusedAndTheSkinLoads)
{
    // A header of 40000 x 40000 pixels followed by no image data.
    Graphics::Testing::PNGFixture header;
    // At 4 bytes a pixel this would need 6.4 billion bytes, more than a 32-bit size can hold, so
    // the refusal has to come from the header's dimensions. The red picture loaded after it shows
    // that the rest of the skin goes on.
    header.width = 40000;
    header.height = 40000;
    header.colorType = PNG_COLOR_TYPE_GRAY;
    header.headerOnly = true;
    ASSERT_TRUE(Graphics::Testing::WritePNG(allowed.File("huge.png"), header));
    for (const int scale : {1, 2})
    {
        EXPECT_TRUE(Load("<IMAGE image='huge.png'/><IMAGE image='red.png'/>", scale));
        EXPECT_EQ(Sizes(), (std::vector<Core::C2DSize>{{0, 0}, {12 * scale, 8 * scale}}));
    }
}

// The ARGB word at (x, y) of the drawer drawn on a cleared bitmap.
std::uint32_t DrawnAt(Graphics::I2DGraphics& drawer, int x, int y)
{
    const Core::C2DSize size = drawer.GetSize();
    Graphics::CDIBBitmap bitmap(size, 32);
    const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    drawer.Draw(*surface);
    surface->Flush();
    // The alpha byte is masked off, so expected values are written as 0x00RRGGBB.
    return static_cast<const std::uint32_t*>(bitmap.GetBits())[y * size.width + x] & 0xFFFFFFu;
}

// Only the top left part has a file of its own, in red; the others should repeat the green base.
// With 4 x 4 parts in a 20 x 20 box, (1, 1) lies in the top left corner, (10, 1) on the top edge,
// (10, 10) in the center and (18, 18) in the last corner, which covers 16 to 19.
TEST_F(ImageElementTest, AGroupBoxPartWithoutAFileOfItsOwnShowsTheBaseImage)
{
    WritePng(allowed.File("box.png"), 4, 4, 0xFF00FF00u);
    WritePng(allowed.File("box_top_left.png"), 4, 4, 0xFFFF0000u);
    ASSERT_TRUE(Load("<IMAGE_GROUP_BOX image='box.png' width='20' height='20'/>", 1.0));
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
        widget->GetLightWidget()->CreateChildIterator());
    children->Reset();
    // This local hides the fixture's box, whose warnings other tests read.
    auto* box = dynamic_cast<DataModel::GUIWidgets::CGUIImageGroupBox*>(children->GetValue());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSize(), Core::C2DSize(20, 20));
    EXPECT_EQ(DrawnAt(box->GetGraphics(), 1, 1), 0xFF0000u) << "top left";
    EXPECT_EQ(DrawnAt(box->GetGraphics(), 10, 1), 0x00FF00u) << "top";
    EXPECT_EQ(DrawnAt(box->GetGraphics(), 10, 10), 0x00FF00u) << "center";
    EXPECT_EQ(DrawnAt(box->GetGraphics(), 18, 18), 0x00FF00u) << "bottom right";
}

// A pushable widget's state that stays normal.
class CNormalState : public Core::TIConstValue<DataModel::GUIWidgets::PushableWidget::EStateValue>
{
public:
    DataModel::GUIWidgets::PushableWidget::EStateValue GetValue() const override
    {
        return DataModel::GUIWidgets::PushableWidget::kNormal;
    }
    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }

private:
    // Present because the interface has to return an event; nothing here raises it, as the value
    // does not change.
    Core::CEventProvider m_changed;
};

// There is no knob.png, only the pushed file, and the knob must still get a size from it. The
// custom tag gives the test a handler that runs during parsing, with the real attributes and
// elements handler at hand.
TEST_F(ImageElementTest, StateImagesFallBackToTheNormalPicture)
{
    WritePng(allowed.File("knob_pushed.png"), 12, 8, 0xFF0000FFu);
    std::vector<std::uint32_t> shown;
    widget->GetFactory().GetElementsHandler().AddCustomTag(
        "STATES",
        [&shown](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
        {
            // The state is declared before the graphics built on it, so it is destroyed after
            // them.
            CNormalState state;
            DataModel::GUIWidgets::CPushableImageWidgetGraphics graphics(state);
            EXPECT_TRUE(LoadPushableImageStates(h, graphics, attributes));
            // The width tells the cases apart: 12 when some picture was found, 0 for the element
            // without one. The list is captured by reference and must outlive each load that meets
            // this tag.
            shown.push_back(static_cast<std::uint32_t>(graphics.GetSize().width));
            return true;
        },
        nullptr);
    ASSERT_TRUE(Load("<STATES image='red.png'/><STATES image='knob.png'/><STATES/>", 1.0));
    // The knob has only its pushed state's file, which fits the drawer.
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{12, 12, 0}));
}
} // namespace
} // namespace Orvik::AppEngine::Testing
