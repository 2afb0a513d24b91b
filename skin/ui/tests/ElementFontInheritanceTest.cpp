/*
 * Checks which font an element gets from its own attributes, its parents and the scale. The
 * fixture registers a PROBE tag whose handler opens the element's context, notes the current font
 * and adds a test widget that can hold children. A skin of nested probes thus leaves a list of
 * fonts, which the tests compare with the expected sizes, weights and italic flags.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "graphics/IFontDescription.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// The font a "PROBE" element opens with: its size, weight and italic flag.
struct CProbedFont
{
    std::string id;
    int size;
    int weight;
    bool italic;
    // Lets the tests compare whole lists, member by member.
    bool operator==(const CProbedFont&) const = default;
};

class ElementFontInheritanceTest : public SkinUIFactoryTest
{
protected:
    void SetUp() override
    {
        SkinUIFactoryTest::SetUp();
        factory->GetElementsHandler().AddCustomTag(
            "PROBE",
            [this](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
            {
                // Has to come before the font is read: opening the context is what applies the
                // element's own font attributes.
                h.OpenElementContext(attributes, false);
                const Graphics::IFontDescription& font = h.GetCurrentFont().GetDescription();
                const char* id = attributes.GetValue("id");
                probed.push_back(
                    {id != nullptr ? id : "", font.GetSize(), font.GetWeight(), font.IsItalic()});
                auto* widget = new GUI::Testing::CTestLightWidget(id != nullptr ? id : "");
                return h.AddLightWidget(widget, attributes, false, true);
            },
            nullptr);
    }

    // Filled as elements open, so a parent comes before its children.
    std::vector<CProbedFont> probed;
};

TEST_F(ElementFontInheritanceTest, AnElementsFontAttributesActOnItAndItsChildrenOnly)
{
    ASSERT_TRUE(Load("<SKIN font_size=\"10\">"
                     "<PROBE id=\"a\" font_size=\"20\" font_weight=\"bold\">"
                     "<PROBE id=\"b\" font_size=\"+2\" font_style=\"italic\"/>"
                     "<PROBE id=\"c\" font_weight=\"normal\"/>"
                     "</PROBE>"
                     "<PROBE id=\"d\" font_size=\"150%\" font_weight=\"Bold\"/>"
                     "</SKIN>"));
    // "b" adds 2 to its parent's 20 and inherits the weight 700. "c" starts again from the parent,
    // so the italic of "b" does not reach it. "d" takes 150% of the skin's 10, which is 15, and
    // "Bold" with a capital is not recognised, leaving 400.
    EXPECT_EQ(
        probed,
        (std::vector<CProbedFont>{
            {"a", 20, 700, false}, {"b", 22, 700, true}, {"c", 20, 400, false}, {"d", 15, 400, false}}));
}

TEST_F(ElementFontInheritanceTest, SizesFollowTheSkinsScaleAndTheElementsScaling)
{
    // Set before the load, because the sizes are noted while the skin is read. "a" gets 12 * 2 =
    // 24; "b" has a scaling of 0.5 on top, so 12 * 2 * 0.5 = 12.
    host.data.SetScaleFactor(2.0);
    ASSERT_TRUE(Load("<SKIN font_size=\"10\"><PROBE id=\"a\" font_size=\"12\"/>"
                     "<PROBE id=\"b\" scaling=\"0.5\" font_size=\"12\"/></SKIN>"));
    ASSERT_EQ(probed.size(), 2U);
    EXPECT_EQ(probed[0].size, 24);
    EXPECT_EQ(probed[1].size, 12);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
