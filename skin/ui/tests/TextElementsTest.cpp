/*
 * Covers the elements that only show text: TEXT, as a fixed label or bound to a string, and
 * PARAM_TEXT, which formats a parameter. Load replaces the widget with a new one for each skin,
 * and Find then picks the created text widget out of the root's children by its type. The tests
 * read back text, size, layout flags, font and colours, and change published parameters to see the
 * widget follow.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "graphics/DIBSections.h"
#include "graphics/IFont.h"
#include "graphics/IFontDescription.h"
#include "gui/CTextLightWidget.h"
#include "skin/widgets/CGUIParamTextWidget.h"
#include "skin/widgets/CGUIStringViewer.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIParamTextWidget;
using DataModel::GUIWidgets::CGUIStringViewer;
using GUI::LightWidgets::CTextLightWidget;

// A skin with the parameter "gain" (0 to 1, default 0.25), the string
// "title" and the elements.
std::string TextSkin(const std::string& elements, const std::string& exposed = std::string())
{
    std::string skin = "<SKIN width=\"300\" height=\"200\">";
    // With nothing to expose the whole element is left out, so most tests run on a skin that
    // publishes no objects.
    if (!exposed.empty())
        skin += "<EXPOSED_OBJECTS object_ids=\"" + exposed + "\"/>";
    return skin + "<PARAM id=\"gain\" max=\"1\" default=\"0.25\"/><STRING id=\"title\" default=\"Hall\"/>" +
           elements + "</SKIN>";
}
} // namespace

class TextElementsTest : public SkinWidgetTest
{
protected:
    void Load(const std::string& skin, double scale = 1.0)
    {
        // The old widget goes first and its remaining messages are run before a new one exists.
        // Pointers gained from Find are therefore void after each Load.
        widget.reset();
        wl::headless::Pump();
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        // A failed ASSERT returns only from Load, not from the calling test, which goes on with a
        // widget that was never attached. The callers' own checks for null then stop it.
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), scale, false)) << skin;
        Attach();
    }
    template <class W> W* Find()
    {
        // Looks only at the direct children of the root and returns the first match, so a text
        // nested in another widget is not found.
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* typed = dynamic_cast<W*>(children->GetValue()); typed != nullptr)
                return typed;
        }
        return nullptr;
    }
};

TEST_F(TextElementsTest, TextIsAFixedLabelUnlessItNamesAString)
{
    struct Case
    {
        const char* element;
        bool label;
        const char* text;
    };
    // An empty string_id counts as none and leaves a fixed label. Once a string is named it wins
    // over value: the last row shows "Hall" and not "Decay".
    const Case cases[] = {
        {"<TEXT value=\"Decay\"/>", true, "Decay"},
        {"<TEXT string_id=\"\" value=\"Decay\"/>", true, "Decay"},
        {"<TEXT/>", true, ""},
        {"<TEXT string_id=\"title\" value=\"Decay\"/>", false, "Hall"},
    };
    for (const Case& c : cases)
    {
        Load(TextSkin(c.element));
        if (c.label)
        {
            auto* label = Find<CTextLightWidget>();
            ASSERT_NE(label, nullptr) << c.element;
            EXPECT_STREQ(label->GetText().GetValue(), c.text) << c.element;
            continue;
        }
        auto* viewer = Find<CGUIStringViewer>();
        ASSERT_NE(viewer, nullptr) << c.element;
        EXPECT_STREQ(viewer->GetViewer().GetValue(), c.text) << c.element;
    }
}

TEST_F(TextElementsTest, ParamTextShowsTheValueInItsFormat)
{
    // The format ".3" asks for three decimals, so 0.25 becomes "0.250" inside the content.
    Load(TextSkin("<PARAM_TEXT param_id=\"gain\" content=\"{value} dB\" value_format=\".3\"/>"));
    auto* text = Find<CGUIParamTextWidget>();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetViewer().GetValue(), "0.250 dB");
    Param("gain")->SetValue(0.5);
    EXPECT_STREQ(text->GetViewer().GetValue(), "0.500 dB");
}

TEST_F(TextElementsTest, AMissingParameterOrStringFailsTheLoadAtLinkTime)
{
    // The three cases are no parameter at all, an id that names a string where a parameter is
    // needed, and an id that nothing in the skin has.
    for (const char* element :
         {"<PARAM_TEXT/>", "<PARAM_TEXT param_id=\"title\"/>", "<TEXT string_id=\"x\"/>"})
        EXPECT_FALSE(widget->LoadSkin(TextSkin(element).c_str(), 1.0, false)) << element;
}

TEST_F(TextElementsTest, DrawerAttributesAndGivenSizesAtScale)
{
    Load(TextSkin("<TEXT value=\"Decay\" width=\"40.7\" height=\"12\" text_h_align=\"left\" "
                  "text_v_align=\"bottom\" multiline=\"true\" word_break=\"true\" "
                  "background_color=\"#102030\"/>"),
         1.5);
    auto* label = Find<CTextLightWidget>();
    ASSERT_NE(label, nullptr);
    const auto& drawer = label->GetDrawer();
    // The given width is cut to whole pixels before it is scaled: 40.7 becomes 40, and 40 * 1.5 is
    // 60. Scaling first would give 61.
    EXPECT_EQ(label->GetSize().width, 60);
    EXPECT_EQ(label->GetSize().height, 18);
    EXPECT_EQ(drawer.GetLayoutOptions().horizontalAlignment, Graphics::CTextLayoutOptions::kLeft);
    EXPECT_EQ(drawer.GetLayoutOptions().verticalAlignment, Graphics::CTextLayoutOptions::kBottom);
    // The flags are compared as a whole, so word break must be the only one set, and single line
    // must be off.
    EXPECT_EQ(drawer.GetLayoutOptions().flags, Graphics::CTextLayoutOptions::kWordBreak);
    EXPECT_FALSE(drawer.IsTransparent());
    EXPECT_EQ(drawer.GetBackgroundColor().red, 0x10);

    // Without a width the text sets it and does not break.
    Load(TextSkin("<TEXT value=\"Decay\" word_break=\"true\"/>"));
    // The earlier label went with its widget, so it has to be looked up again.
    label = Find<CTextLightWidget>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetDrawer().GetLayoutOptions().flags, Graphics::CTextLayoutOptions::kSingleLine);
    EXPECT_GT(label->GetSize().width, 0);
    EXPECT_TRUE(label->GetDrawer().IsTransparent());
}

TEST_F(TextElementsTest, FontAndColoursArePublishedWhenReferred)
{
    // The font size and colour channels are published only because they are named here; the
    // label's id is their prefix.
    Load(TextSkin("<TEXT id=\"t\" value=\"Decay\" text_color=\"#ff0000\"/>", "t.font_size;t.text_color.g"));
    auto* label = Find<CTextLightWidget>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(Param("t.font_size"), nullptr);
    EXPECT_EQ(Param("t.font_size")->GetValue(), label->GetDrawer().GetFont().GetDescription().GetSize());
    // The parameter works both ways: it starts with the font's actual size, and writing to it
    // changes the font in the drawer.
    Param("t.font_size")->SetValue(20.0);
    EXPECT_EQ(label->GetDrawer().GetFont().GetDescription().GetSize(), 20);
    ASSERT_NE(Param("t.text_color.g"), nullptr);
    Param("t.text_color.g")->SetValue(1.0);
    // Channels run from 0 to 1 and map to 0 to 255. Setting green must leave the red of "#ff0000"
    // untouched.
    EXPECT_EQ(label->GetDrawer().GetTextColor().green, 255);
    EXPECT_EQ(label->GetDrawer().GetTextColor().red, 255);
}
TEST_F(TextElementsTest, HostileSizesAreBounded)
{
    // A width that is no number must not become the size, and huge values must be held within what
    // a bitmap can have.
    Load(TextSkin("<TEXT value=\"Decay\" width=\"NaN\" height=\"1e12\"/>"
                  "<PARAM_TEXT param_id=\"gain\" width=\"-1e12\" content=\"{value}\" value_format=\"%n\"/>"));
    auto* label = Find<CTextLightWidget>();
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->GetSize().width, 0);
    EXPECT_LE(label->GetSize().height, Graphics::kMaxBitmapSide);
    auto* text = Find<CGUIParamTextWidget>();
    ASSERT_NE(text, nullptr);
    // The format "%n" is not usable, so the value appears with one decimal, just as it does
    // without a format.
    EXPECT_STREQ(text->GetViewer().GetValue(), "0.2");
    // Running the messages lets the window handle these sizes too, not only the loader.
    wl::headless::Pump();
}
} // namespace Orvik::AppEngine::Testing
