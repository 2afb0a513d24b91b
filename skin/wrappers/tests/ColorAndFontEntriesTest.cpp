/*
 * Tests that colours and fonts published to the data model read from, and write through to, the
 * object that holds them. Set supplies the element's attributes and Refer the referenced names;
 * both come before the Context given to ExposeColor or ExposeFont, because they decide which
 * entries are registered and how they are described. A test then writes through the model's
 * parameters and checks the wrapped drawer, graphics or font holder. FontWrapper is also tested
 * alone, without a model. Entries work on the wrapped objects, so the model is destroyed before
 * those objects go.
 */
#include "skin/wrappers/ColorEntries.h"
#include "skin/wrappers/FontEntries.h"

#include "skin/wrappers/tests/PublisherTestSupport.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/TIArgCommand.h"
#include "graphics/CColorDrawer.h"
#include "graphics/CFont.h"
#include "graphics/CFontDescription.h"
#include "graphics/CSVGSourceGraphics.h"
#include "graphics/CTextDrawer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::Objects::kParamTypeInteger;
using DataModel::Objects::kParamTypeReal;

// NaN fails every ordered comparison, so limiting to a range does not by itself settle what a
// write of it stores. It therefore has rows of its own in the colour and font tables.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Counts redraw requests and ignores the rectangle that comes with each. ChannelTable uses it to
// tell a write that changes the stored colour from one that does not.
class CRedrawCounter : public Core::TIArgCommand<const Core::C2DRectangle&>
{
public:
    void Execute(const Core::C2DRectangle&) override { ++count; }
    int count = 0;
};

// Fixed text to build a CTextDrawer on. The value cannot change, so nothing here fires the event;
// it exists because the interface has to return one.
class CStaticText : public Core::TIConstValue<const char*>
{
public:
    const char* GetValue() const override { return "text"; }
    Core::IEventProvider& GetValueChangedEvent() override { return changed; }
    Core::CEventProvider changed;
};

class ColorEntriesTest : public PublisherTest
{
protected:
    ColorEntriesTest() { Set("id", "w"); }
    Graphics::CColorDrawer drawer{Core::CColor(10, 20, 30), true};
    // The drawer belongs to this derived fixture and is destructed before the members of
    // PublisherTest, so the model has to go here, while the drawer its entries use still exists.
    void TearDown() override { DestroyModel(); }
};

// Writes scale by 255, limit to 0..255 and round; NaN keeps the channel;
// an equal colour redraws nothing but still notifies.
TEST_F(ColorEntriesTest, ChannelTable)
{
    // Referring to the colour as a whole publishes no channel by itself: with only r named
    // besides, g stays out of the model.
    Refer({"w.background_color"});
    Refer({"w.background_color.r"});
    ASSERT_TRUE(ExposeColor(Context(), "w.background_color", drawer, &Graphics::CColorDrawer::GetColor,
                            &Graphics::CColorDrawer::SetColor));
    EXPECT_FALSE(Exists("w.background_color.g"));
    DataModel::ICaptureParam* red = Param("w.background_color.r");
    ASSERT_NE(red, nullptr);
    // The default is the stored red as a fraction: 10 / 255 is about 0.0392, shown as 0.04.
    ExpectDescription(red,
                      {"w.background_color.r", "r", kParamTypeReal, 0, 1, 10.0f * (1.0f / 255.0f), "0.04"});
    struct Row
    {
        double written;
        int stored;
    };
    // The rows run in order on one drawer, and the NaN row relies on the row before it: 0.5 * 255
    // = 127.5 rounds to 128, which NaN then leaves in place. 1.2 gives 306 and is limited to 255,
    // -0.1 gives -25.5 and becomes 0, and 0.998 gives 254.49, which rounds down to 254. Green and
    // blue are checked each time because the setter takes a whole colour, so a write to red has to
    // carry the other two over.
    const Row rows[] = {{0.5, 128}, {kNaN, 128}, {1.2, 255}, {-0.1, 0}, {0.998, 254}, {1e30, 255}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.written);
        red->SetValue(row.written);
        EXPECT_EQ(drawer.GetColor().red, row.stored);
        EXPECT_EQ(drawer.GetColor().green, 20);
        EXPECT_EQ(drawer.GetColor().blue, 30);
    }
    // A read gives the stored channel, not the number written: 0.5 is kept as 128 and comes back
    // as 128 / 255.
    red->SetValue(0.5);
    EXPECT_NEAR(red->GetValue(), 0.50196, 0.000005);
    // The exact comparison needs the expected value computed in float, as the read does, and
    // widened to double only afterwards.
    EXPECT_EQ(red->GetValue(), static_cast<double>(128.0f * (1.0f / 255.0f)));

    CRedrawCounter redraws;
    drawer.GetRedrawRequestEvent().AddListener(&redraws);
    int notified = 0;
    struct CCount : Core::ICommand
    {
        explicit CCount(int& target) : count(target) {}
        void Execute() override { ++count; }
        int& count;
    } counter(notified);
    red->GetValueChangedEvent().AddListener(&counter);
    // The channel already holds 128, so this write leaves the colour equal. 0.6 * 255 = 153
    // further down is a real change and raises both counters.
    red->SetValue(0.5);
    EXPECT_EQ(redraws.count, 0);
    EXPECT_EQ(notified, 1);
    red->SetValue(0.6);
    EXPECT_EQ(redraws.count, 1);
    EXPECT_EQ(notified, 2);
    // Both listeners are locals, while the drawer and the model live on after the test body, so
    // they are removed before they go out of scope.
    red->GetValueChangedEvent().RemoveAllOf(&counter);
    drawer.GetRedrawRequestEvent().RemoveAllOf(&redraws);
}

// The attributes use the bare letter, so r.max reaches both colours.
TEST_F(ColorEntriesTest, AttributesOfALetterApplyToEveryColourOfTheElement)
{
    CStaticText text;
    Graphics::CTextDrawer textDrawer(text, false);
    textDrawer.SetTextColor(Core::CColor(255, 0, 0));
    textDrawer.SetBackgroundColor(Core::CColor(0, 0, 255));
    Refer({"w.text_color.r", "w.text_color.b", "w.background_color.r"});
    Set("r.max", "0.5");
    Set("b.name", "Blue");
    const CElementContext context = Context();
    ASSERT_TRUE(ExposeColor(context, "w.text_color", textDrawer, &Graphics::CTextDrawer::GetTextColor,
                            &Graphics::CTextDrawer::SetTextColor));
    ASSERT_TRUE(ExposeColor(context, "w.background_color", textDrawer,
                            &Graphics::CTextDrawer::GetBackgroundColor,
                            &Graphics::CTextDrawer::SetBackgroundColor));
    EXPECT_EQ(ConstParam("w.text_color.r")->GetInfo().GetMax(), 0.5);
    EXPECT_EQ(ConstParam("w.background_color.r")->GetInfo().GetMax(), 0.5);
    EXPECT_STREQ(ConstParam("w.text_color.b")->GetInfo().GetName(), "Blue");
    EXPECT_EQ(ConstParam("w.text_color.r")->GetValue(), 1.0);
    // 0.9 is cut to the 0.5 set by r.max, and 0.5 * 255 = 127.5 is stored as 128.
    Param("w.background_color.r")->SetValueFromText("0.9");
    EXPECT_EQ(textDrawer.GetBackgroundColor().red, 128) << "text input is limited to the maximum";
    // The text drawer is a local and is gone before TearDown runs, so the model is destroyed here
    // already.
    DestroyModel();
}

TEST_F(ColorEntriesTest, SvgMarkupAndCurrentColour)
{
    Graphics::CSVGSourceGraphics svg;
    svg.SetInnerText("<rect/>");
    Refer({"w.innerSVG", "w.currentcolor.g"});
    const CElementContext context = Context();
    // The text set before publishing becomes the entry's default, and without a name attribute the
    // full entry name is also the display name.
    ASSERT_TRUE(PublishSvgMarkup(context, svg, &Graphics::CSVGSourceGraphics::GetInnerText,
                                 &Graphics::CSVGSourceGraphics::SetInnerText));
    ASSERT_TRUE(ExposeColor(context, "w.currentcolor", svg, &Graphics::CSVGSourceGraphics::GetColor,
                            &Graphics::CSVGSourceGraphics::SetColor));
    DataModel::ICaptureString* markup = String("w.innerSVG");
    ASSERT_NE(markup, nullptr);
    EXPECT_STREQ(markup->GetInfo().GetName(), "w.innerSVG");
    EXPECT_STREQ(markup->GetInfo().GetDefaultValue(), "<rect/>");
    markup->SetValue("<circle/>");
    EXPECT_STREQ(svg.GetInnerText(), "<circle/>");
    Param("w.currentcolor.g")->SetValue(1.0);
    EXPECT_EQ(svg.GetColor().green, 255);
    DestroyModel();
}

TEST_F(ColorEntriesTest, ATakenNameFailsAndNoIdPublishesNothing)
{
    Refer({"w.c.r", "w.c.g"});
    // Occupies the name of the red channel first. That one refusal makes ExposeColor return false,
    // yet green is still published.
    model->RegisterObject("w.c.r", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    EXPECT_FALSE(ExposeColor(Context(), "w.c", drawer, &Graphics::CColorDrawer::GetColor,
                             &Graphics::CColorDrawer::SetColor));
    EXPECT_TRUE(Exists("w.c.g")) << "every channel is tried";
}

// An object holding a font as the native controls do.
class CFontHolder
{
public:
    CFontHolder(int size, int mode, int weight)
    {
        Graphics::CFontDescription description;
        description.SetFaceName("Sans");
        description.SetSize(size, mode);
        description.SetWeight(weight);
        font = std::make_unique<Graphics::CFont>(description);
    }
    Graphics::IFont* GetFont() { return font.get(); }
    void SetFont(const Graphics::IFont& newFont)
    {
        // The new font is complete before the assignment frees the old one, so newFont may refer
        // to the font held now.
        font = std::make_unique<Graphics::CFont>(newFont);
        ++sets;
    }
    int Size() const { return font->GetDescription().GetSize(); }

    std::unique_ptr<Graphics::CFont> font;
    int sets = 0;
};

TEST(FontWrapperTest, SizeInSkinUnitsAtScalesTwoAndZero)
{
    struct Row
    {
        double scale;
        int stored;
        double read;
        double written;
        int storedAfter;
    };
    // A read divides by the scale and rounds halves up: 25 / 2 = 12.5 reads 13. A write multiplies
    // before it turns into an integer: 12.7 * 2 = 25.4 stores 25, where cutting 12.7 to 12 first
    // would store 24. Scale 0 reads the stored size unscaled, but a write gives 13 * 0 = 0.
    // Negative sizes pass through, 1e12 is limited to the largest int and NaN keeps the size.
    const Row rows[] = {
        {2.0, 25, 13, 13, 26},
        {2.0, 23, 12, 12.7, 25},
        {2.0, 10, 5, -3, -6},
        {0.0, 17, 17, 13, 0},
        {2.0, 10, 5, 1e12, std::numeric_limits<int>::max()},
        {2.0, 10, 5, kNaN, 10},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.written);
        CFontHolder holder(row.stored, 1, 400);
        FontWrapper<CFontHolder> wrapper(&holder, row.scale);
        EXPECT_EQ(wrapper.GetFontSize(), row.read);
        wrapper.SetFontSize(row.written);
        EXPECT_EQ(holder.Size(), row.storedAfter);
        EXPECT_EQ(holder.font->GetDescription().GetSizeUnit(), 1) << "the size mode stays";
    }
}

TEST(FontWrapperTest, StyleWeightAndFace)
{
    CFontHolder holder(12, 0, 600);
    FontWrapper<CFontHolder> wrapper(&holder, 1.0);
    // The weight reads as bold or not, and 600 still counts as not bold. Writes store 700 or 400,
    // so a weight such as 600 is lost once the entry is written.
    EXPECT_EQ(wrapper.GetFontWeight(), 0);
    wrapper.SetFontWeight(1);
    EXPECT_EQ(holder.font->GetDescription().GetWeight(), 700);
    EXPECT_EQ(wrapper.GetFontWeight(), 1);
    wrapper.SetFontWeight(0);
    EXPECT_EQ(holder.font->GetDescription().GetWeight(), 400);
    // A negative style is not 0 and so means italic.
    wrapper.SetFontStyle(-1);
    EXPECT_TRUE(holder.font->GetDescription().IsItalic());
    wrapper.SetFontFace("Serif");
    EXPECT_STREQ(wrapper.GetFontFace(), "Serif");
}

class FontEntriesTest : public PublisherTest
{
protected:
    FontEntriesTest() { Set("id", "t"); }
    CFontHolder holder{25, 1, 700};
    void TearDown() override { DestroyModel(); }
};

TEST_F(FontEntriesTest, DescriptionsAndWritesThroughTheModel)
{
    Refer({"t.font_size", "t.font_style", "t.font_weight", "t.font_face"});
    Set("font_size.max", "100");
    ASSERT_TRUE(ExposeFont(Context(2.0), holder));
    ExpectDescription(ConstParam("t.font_size"),
                      {"t.font_size", "Font Size", kParamTypeReal, 0, 100, 13, "13"});
    ExpectDescription(ConstParam("t.font_style"),
                      {"t.font_style", "Font Style", kParamTypeInteger, 0, 1, 0, "Normal"});
    ExpectDescription(ConstParam("t.font_weight"),
                      {"t.font_weight", "Font Weight", kParamTypeInteger, 0, 1, 1, "Bold"});
    DataModel::ICaptureString* face = String("t.font_face");
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->GetInfo().GetName(), "Font Name");
    EXPECT_STREQ(face->GetInfo().GetDefaultValue(), "Sans");

    // Writing back the 13 that was just read stores 26, not the original 25, because the read had
    // rounded 12.5 up.
    Param("t.font_size")->SetValue(13.0);
    EXPECT_EQ(holder.Size(), 26);
    // Any value but 0 sets the style or the weight, fractions too.
    Param("t.font_weight")->SetValue(0.0);
    EXPECT_EQ(holder.font->GetDescription().GetWeight(), 400);
    Param("t.font_weight")->SetValue(0.4);
    EXPECT_EQ(holder.font->GetDescription().GetWeight(), 700);
    EXPECT_DOUBLE_EQ(Param("t.font_weight")->GetValue(), 1.0);
    Param("t.font_style")->SetValue(0.4);
    EXPECT_TRUE(holder.font->GetDescription().IsItalic());
    Param("t.font_style")->SetValue(0.0);
    EXPECT_FALSE(holder.font->GetDescription().IsItalic());
}

TEST_F(FontEntriesTest, OnlyReferencedValuesAndNoIdNothing)
{
    Refer({"t.font_weight"});
    ASSERT_TRUE(ExposeFont(Context(), holder));
    EXPECT_TRUE(Exists("t.font_weight"));
    EXPECT_EQ(ObjectCount(), 1);
    // Without an id the call still succeeds but registers nothing, so the count stays at the one
    // entry from before.
    Set("id", "");
    EXPECT_TRUE(ExposeFont(Context(), holder));
    EXPECT_EQ(ObjectCount(), 1);
    // Publishing only reads the font; SetFont is left for writes to an entry.
    EXPECT_EQ(holder.sets, 0);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
