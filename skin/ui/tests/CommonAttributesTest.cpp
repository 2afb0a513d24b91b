/*
 * Checks the attributes that elements share, by loading skins and reading either the widget that
 * results or the handler's current state while an element is being built. Plain WIDGET elements
 * show how visibility, mouse sensitivity, opacity and blend mode are read and how exposed
 * properties drive the widget. For inherited text colour, escapement and font, a custom PROBE tag
 * opens its element context and records the current values, one entry per element in document
 * order.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "graphics/IFontDescription.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <cstdlib>
#include <vector>

namespace Orvik::AppEngine::Testing
{
class CommonAttributesTest : public SkinUIFactoryTest
{
protected:
    // Gives the first child of the root, whether or not others follow it. The root must have a
    // child, since the iterator is not checked before its value is read.
    GUI::ILightWidget& Only()
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        children->Reset();
        return *children->GetValue();
    }
    DataModel::ICaptureParam* Param(const char* id)
    {
        return host.data.GetModel().GetObjectsDictionary()->GetParam(id, false);
    }
};

TEST_F(CommonAttributesTest, WidgetAttributesTakeTheirOwnWords)
{
    struct Row
    {
        const char* attributes;
        bool visible;
        bool mouseSensitive;
        float opacity;
        int drawMode;
    };
    // The first row gives the values a widget has without attributes, and the others differ from
    // it only where a word is taken. The words 'no' and 'yes' are not, so visible='no' stays true
    // and mouse_sensitive='yes' stays false. Drag or drop ids turn mouse sensitivity on, unless
    // mouse_sensitive itself says otherwise. Opacity is held within 0 and 1: '7' gives 1, '-1'
    // gives 0 and '40%' gives 0.4.
    const Row rows[] = {
        {"", true, false, 1.0F, 2},
        {"visible='0' mouse_sensitive='true'", false, true, 1.0F, 2},
        {"visible='no' mouse_sensitive='yes'", true, false, 1.0F, 2},
        {"drag_source_ids='x'", true, true, 1.0F, 2},
        {"drag_source_ids='x' mouse_sensitive='false'", true, false, 1.0F, 2},
        {"drop_target_ids='x'", true, true, 1.0F, 2},
        {"drop_target_ids='x' mouse_sensitive='0'", true, false, 1.0F, 2},
        {"opacity='40%'", true, false, 0.4F, 2},
        {"opacity='7'", true, false, 1.0F, 2},
        {"opacity='-1'", true, false, 0.0F, 2},
        {"blend_mode='plus'", true, false, 1.0F, 12},
        {"blend_mode='SRC_OVER'", true, false, 1.0F, 2},
        {"blend_mode='value'", true, false, 1.0F, 28},
    };
    for (const Row& row : rows)
    {
        // Without this the widget of the row before could still be the first child, which is the
        // one Only() returns.
        host.data.Clear();
        ASSERT_TRUE(Load(std::string("<SKIN><PARAM id='x'/><WIDGET id='w' ") + row.attributes + "/></SKIN>"))
            << row.attributes;
        GUI::ILightWidget& widget = Only();
        EXPECT_EQ(widget.IsVisible(), row.visible) << row.attributes;
        EXPECT_EQ(widget.IsMouseSensitive(), row.mouseSensitive) << row.attributes;
        EXPECT_FLOAT_EQ(widget.GetOpacity(), row.opacity) << row.attributes;
        EXPECT_EQ(widget.GetDrawMode(), row.drawMode) << row.attributes;
    }
}

TEST_F(CommonAttributesTest, StatePropertiesArePublishedWhenReferencedAndDriveTheWidget)
{
    // Of the two widgets only w has its properties exposed; v is there to show that a property
    // nobody refers to is not published.
    ASSERT_TRUE(Load("<SKIN><EXPOSED_OBJECTS object_ids='w.opacity;w.enabled;w.mouse_over;w.focus'/>"
                     "<WIDGET id='w' opacity='50%' accept_focus='true'/><WIDGET id='v'/></SKIN>"));
    GUI::ILightWidget& widget = Only();
    ASSERT_NE(Param("w.opacity"), nullptr);
    // The parameter starts from the attribute, 50% being 0.5, and writing 0.25 to it below reaches
    // the widget at once.
    EXPECT_DOUBLE_EQ(Param("w.opacity")->GetValue(), 0.5);
    Param("w.opacity")->SetValue(0.25);
    EXPECT_FLOAT_EQ(widget.GetOpacity(), 0.25F);
    ASSERT_NE(Param("w.enabled"), nullptr);
    Param("w.enabled")->SetValue(0.0);
    EXPECT_FALSE(widget.IsEnabled());
    EXPECT_NE(host.data.GetModel().GetObjectsDictionary()->GetConstParam("w.mouse_over", false), nullptr);
    EXPECT_NE(Param("w.focus"), nullptr);
    EXPECT_EQ(host.data.GetModel().GetObjectsDictionary()->Find("v.opacity"), nullptr);
}

TEST_F(CommonAttributesTest, TextColourAndEscapementAreInheritedAndOverridden)
{
    std::vector<std::pair<Core::CColor, double>> seen;
    factory->GetElementsHandler().AddCustomTag(
        "PROBE",
        [&seen](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
        {
            // The element's context has to be open before the current values are read, or they
            // would be those of the enclosing element.
            h.OpenElementContext(attributes, false);
            seen.emplace_back(h.GetCurrentTextColor(), h.GetCurrentEscapement());
            return h.AddLightWidget(new GUI::Testing::CTestLightWidget("probe"), attributes, false, true);
        },
        nullptr);
    ASSERT_TRUE(Load("<SKIN text_color='#102030' font_escapement='90'><PROBE><PROBE text_color='#ffffff'/>"
                     "<PROBE text_color='red' font_escapement='x'/></PROBE></SKIN>"));
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[0].first, Core::CColor(0x10, 0x20, 0x30));
    EXPECT_EQ(seen[0].second, 90.0);
    // The second child's 'red' and 'x' are not taken as values, so it keeps what it inherits:
    // colour #102030 and escapement 90. It does not get the white of the sibling before it.
    EXPECT_EQ(seen[1].first, Core::CColor(0xff, 0xff, 0xff));
    EXPECT_EQ(seen[2].first, Core::CColor(0x10, 0x20, 0x30));
    EXPECT_EQ(seen[2].second, 90.0);
}

TEST_F(CommonAttributesTest, FontIsInheritedByChildrenAndRestoredAfterTheElement)
{
    std::vector<int> weights;
    factory->GetElementsHandler().AddCustomTag(
        "PROBE",
        [&weights](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
        {
            h.OpenElementContext(attributes, false);
            // Stands in for the font attributes, which change the element's
            // own entry.
            if (const char* weight = attributes.GetValue("weight"))
                h.GetCurrentFont().GetDescription().SetWeight(std::atoi(weight));
            // Recorded after the weight was applied, so an element with its own weight shows that
            // one and an element without shows the inherited one.
            weights.push_back(h.GetCurrentFont().GetDescription().GetWeight());
            return h.AddLightWidget(new GUI::Testing::CTestLightWidget("probe"), attributes, false, true);
        },
        nullptr);
    ASSERT_TRUE(Load("<SKIN><PROBE weight='700'><PROBE/><PROBE weight='300'><PROBE/></PROBE><PROBE/></PROBE>"
                     "<PROBE/></SKIN>"));
    // In document order: the outer probe sets 700 and its first child inherits it; the next child
    // sets 300 and its own child inherits that; the last child is back at 700, and the probe after
    // them all is at the default 400.
    EXPECT_EQ(weights, (std::vector<int>{700, 700, 300, 300, 700, 400}));
    // The handler outlives the load, so a weight left behind would carry over into the next skin.
    EXPECT_EQ(factory->GetElementsHandler().GetCurrentFont().GetDescription().GetWeight(), 400);
}
} // namespace Orvik::AppEngine::Testing
