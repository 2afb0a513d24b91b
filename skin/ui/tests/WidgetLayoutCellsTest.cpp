/*
 * Loads skins of rows, columns and widgets and compares the boxes they produce with positions
 * worked out by hand, at several scales, then checks how a widget's visibility combines with its
 * cell's. Boxes walks the light widget tree from the host's root and adds up the offsets on the
 * way down, so its results are relative to that root. The same walk stores the widgets by name for
 * tests that query them directly.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <map>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
struct CBox
{
    int x, y, width, height;
    bool operator==(const CBox&) const = default;
};

// GoogleTest picks this up to print a box on a mismatch, for example "2,2 10x20".
std::ostream& operator<<(std::ostream& stream, const CBox& box)
{
    return stream << box.x << "," << box.y << " " << box.width << "x" << box.height;
}

// The skin's widgets lie where their cells put them, in device pixels.
class WidgetLayoutCellsTest : public SkinUIFactoryTest
{
protected:
    // The scale is set before loading so that the skin is built with it.
    bool LoadAt(double scale, const std::string& elements)
    {
        host.data.SetScaleFactor(scale);
        return Load("<SKIN>" + elements + "</SKIN>");
    }
    // Every widget under the light widget by name, positions relative to it.
    void Collect(GUI::ILightWidget& parent, int x, int y)
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(parent.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            GUI::ILightWidget* child = children->GetValue();
            auto* test = dynamic_cast<GUI::Testing::CTestLightWidget*>(child);
            const Core::C2DPoint at = child->GetPosition();
            if (test != nullptr)
                widgets[test->name] = child;
            if (test != nullptr)
                boxes[test->name] = {x + at.x, y + at.y, child->GetSize().width, child->GetSize().height};
            // Descends into children that are not test widgets as well. They get no box of their
            // own, but their offset counts towards the widgets inside them.
            Collect(*child, x + at.x, y + at.y);
        }
    }
    std::map<std::string, CBox> Boxes()
    {
        boxes.clear();
        Collect(host.root, 0, 0);
        return boxes;
    }
    DataModel::ICaptureParam* Param(const char* id)
    {
        return host.data.GetModel().GetObjectsDictionary()->GetParam(id, false);
    }

    std::map<std::string, CBox> boxes;
    std::map<std::string, GUI::ILightWidget*> widgets;
};

TEST_F(WidgetLayoutCellsTest, RowsAndColumnsPlaceTheirWidgetsAtTheSkinsScale)
{
    const std::string skin = R"(<ROW h_position="0" v_position="0" margin="2" spacing="5">
        <WIDGET id="a" width="10" height="20"/><WIDGET id="b" width="30" height="10"/>
        <COLUMN v_align="top"><WIDGET id="c" width="4" height="4"/><WIDGET id="d" width="8" height="6"/></COLUMN>
        </ROW>)";
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(LoadAt(scale, skin));
        const auto s = [scale](int x, int y, int width, int height) {
            return CBox{x * scale, y * scale, width * scale, height * scale};
        };
        // At scale 1, a starts at the margin of 2 and ends at 12, so 5 of spacing puts b at 17 and
        // the column at 52. b is centred in the row's height of 20: 2 + (20 - 10) / 2 = 7. The
        // column is 8 wide, so c, 4 wide, sits at 52 + 2 = 54, and d follows below it at 2 + 4 =
        // 6.
        const std::map<std::string, CBox> expected = {
            {"a", s(2, 2, 10, 20)}, {"b", s(17, 7, 30, 10)}, {"c", s(54, 2, 4, 4)}, {"d", s(52, 6, 8, 6)}};
        EXPECT_EQ(Boxes(), expected);
        host.data.Clear();
    }
}

TEST_F(WidgetLayoutCellsTest, ACellsScalingReachesTheElementsNestedInIt)
{
    ASSERT_TRUE(LoadAt(1.5, R"(<COLUMN h_position="0" v_position="0" scaling="2">
        <WIDGET id="a" width="10" height="10"/><WIDGET id="$PIXEL_SCALE_FACTOR$" width="4" height="2"/>
        <WIDGET id="s" scaling="0.5" width="10" height="10"/></COLUMN>)"));
    // The column's pixel scale is 3; "s" takes 5 of the column's 10 pixels and
    // is centred in whole column pixels.
    const std::map<std::string, CBox> expected = {
        {"a", {0, 0, 30, 30}}, {"3", {9, 30, 12, 6}}, {"s", {6, 36, 15, 15}}};
    EXPECT_EQ(Boxes(), expected);
}

TEST_F(WidgetLayoutCellsTest, AWidgetsVisibleAndItsCellsDisplayHideItTogether)
{
    ASSERT_TRUE(LoadAt(1.0, R"(<EXPOSED_OBJECTS object_ids="w.visible;r.display"/>
        <ROW id="r"><WIDGET id="w" width="5" height="5"/></ROW><WIDGET id="x" width="5" height="5"/>)"));
    ASSERT_NE(Param("w.visible"), nullptr);
    ASSERT_NE(Param("r.display"), nullptr);
    // Called for its side effect of filling widgets.
    Boxes();
    ASSERT_EQ(widgets.count("w"), 1U);
    GUI::ILightWidget& w = *widgets["w"];
    GUI::ILightWidget& x = *widgets["x"];
    struct Step
    {
        const char* name;
        double value;
        bool shown;
    };
    // The widget shows only while both switches are on. The fourth step writes w.visible while the
    // row is off and must not bring the widget back; the fifth restores it without another write
    // to w.visible.
    const Step steps[] = {{"w.visible", 0, false},
                          {"w.visible", 1, true},
                          {"r.display", 0, false},
                          {"w.visible", 1, false},
                          {"r.display", 1, true}};
    for (const Step& step : steps)
    {
        Param(step.name)->SetValue(step.value);
        EXPECT_EQ(w.IsVisible(), step.shown) << step.name << " " << step.value;
        // x lies outside the row, so none of the steps may touch it.
        EXPECT_TRUE(x.IsVisible());
    }
}
} // namespace
} // namespace Orvik::AppEngine::Testing
