/*
 * Covers TOOLTIP and PARAM_TOOLTIP: when a tip shows, what it says, and how many native tooltip
 * windows a skin needs. Tooltips of one container share a window unless an element declines, and a
 * window of the skin is a container of its own. CContainerTooltips keeps these windows per skin,
 * so the tests ask it for the count and for the root's shared tooltip. Time and pointer are driven
 * by the headless windowing functions, which makes the tip's delay repeatable.
 */
#include "skin/ui/tests/ElementsFixture.h"

#include "skin/ui/CContainerTooltips.h"

#include "gui/controls/CTooltipBase.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Tested against the window style that is read back from the native tooltip.
constexpr long kBalloonStyle = 0x40;

// Two test widgets in a row, each with the content.
std::string TwoWidgets(const std::string& first, const std::string& second)
{
    return "<ROW><WIDGET id='a' width='100' height='50'>" + first +
           "</WIDGET><WIDGET id='b' width='100' height='50'>" + second + "</WIDGET></ROW>";
}

// One mouse-sensitive label of 100 × 50 with the content.
std::string Label(const std::string& content)
{
    return "<TEXT value='a' mouse_sensitive='true' width='100' height='50'>" + content + "</TEXT>";
}

// A window of the skin with the content.
std::string Window(const std::string& content, const char* id = "w")
{
    return std::string("<WINDOW id='") + id + "' width='220' height='60'>" + content + "</WINDOW>";
}

std::string TooltipSkin(const std::string& elements)
{
    return "<SKIN width='300' height='200'><PARAM id='gain' max='1' default='0.25'/>"
           "<STRING id='title' default='Hall'/>" +
           elements + "</SKIN>";
}
} // namespace

class TooltipElementsTest : public ElementsTest
{
protected:
    std::size_t Windows() { return CContainerTooltips::CountWindows(widget->GetSkinData()); }
    // The tooltip the skin's root container shares.
    GUI::Widgets::CTooltipBase* RootTooltip()
    {
        // The skin widget is itself the root container, so it is the key under which the shared
        // tooltip is found.
        return CContainerTooltips::Find(widget->GetSkinData(), static_cast<GUI::IWidget*>(widget.get()));
    }
    // Rests the pointer on the label's point and gives the height of the
    // tip, 0 while none shows: a text of more lines makes a taller tip.
    int TipAt(GUI::Widgets::CTooltipBase& tooltip, int x, int y)
    {
        // Takes the first light widget as the label, so the skin must place the label first.
        MoveOnto(*FindAll<GUI::ILightWidget>().at(0), x, y);
        // The tip appears after a delay on the headless clock. Advancing it and then running the
        // messages replaces a real wait.
        wl::headless::AdvanceClock(600);
        wl::headless::Pump();
        // The native window outlives a hidden tip, so visibility is asked before the height is
        // measured.
        if (wl::IsWindowVisible(tooltip.GetNativeHandle()) == 0)
            return 0;
        wl::RECT rect{};
        wl::GetWindowRect(tooltip.GetNativeHandle(), &rect);
        return rect.bottom - rect.top;
    }
};

TEST_F(TooltipElementsTest, ATipShowsOverItsWidgetAndFollowsItsText)
{
    struct Row
    {
        const char* element;
        int lines;
    };
    // The first row must be a single line, because its height becomes the measure for the others.
    // "&#10;" is a line break in the attribute.
    const Row rows[] = {
        {"<TOOLTIP text='first'/>", 1},
        {"<TOOLTIP text='first&#10;second&#10;third'/>", 3},
        {"<TOOLTIP string_id='title'/>", 1},
        {"<PARAM_TOOLTIP param_id='gain'/>", 1},
        {"<PARAM_TOOLTIP param_id='gain' content='{value}&#10;dB&#10;level'/>", 3},
    };
    int oneLine = 0;
    for (const Row& row : rows)
    {
        Load(TooltipSkin(Label(row.element)));
        GUI::Widgets::CTooltipBase* tooltip = RootTooltip();
        ASSERT_NE(tooltip, nullptr) << row.element;
        // The label is 100 by 50, so the point 150, 60 lies beyond it in both directions.
        EXPECT_EQ(TipAt(*tooltip, 150, 60), 0) << "outside the label";
        const int height = TipAt(*tooltip, 50, 25);
        // Set by the first row only; the later rows keep that height.
        oneLine = oneLine == 0 ? height : oneLine;
        EXPECT_GT(height, 0) << row.element;
        if (row.lines == 1)
            EXPECT_EQ(height, oneLine) << row.element;
        else
            EXPECT_GT(height, oneLine * 2) << row.element;
    }
    Load(TooltipSkin(Label("<TOOLTIP string_id='title'/>")));
    GUI::Widgets::CTooltipBase* tooltip = RootTooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(TipAt(*tooltip, 50, 25), oneLine);
    widget->GetSkinData()
        .GetModel()
        .GetObjectsDictionary()
        ->GetString("title", false)
        ->SetValue("Plate\nHall\nRoom");
    // The point is one pixel off the last one, so the pointer moves again. Three lines in the
    // string must give the taller tip without a new load.
    EXPECT_GT(TipAt(*tooltip, 51, 26), oneLine * 2) << "the text follows its string";
}

TEST_F(TooltipElementsTest, WindowCountsFollowSharingAndWindows)
{
    struct Row
    {
        std::string elements;
        std::size_t windows;
    };
    // Only shared='0' and shared='false' give a tooltip a window of its own; 'no' leaves it
    // shared, so that row counts 1. TOOLTIP and PARAM_TOOLTIP can share one window.
    const Row rows[] = {
        {TwoWidgets("<TOOLTIP text='a'/>", "<TOOLTIP text='b'/>"), 1},
        {TwoWidgets("<TOOLTIP text='a'/>", "<TOOLTIP text='b' shared='0'/>"), 2},
        {TwoWidgets("<TOOLTIP text='a'/>", "<TOOLTIP text='b' shared='false'/>"), 2},
        {TwoWidgets("<TOOLTIP text='a'/>", "<TOOLTIP text='b' shared='no'/>"), 1},
        {TwoWidgets("<TOOLTIP text='a'/>", "<PARAM_TOOLTIP param_id='gain'/>"), 1},
        {TwoWidgets("<PARAM_TOOLTIP param_id='gain'/>", "<PARAM_TOOLTIP param_id='gain' shared='0'/>"), 2},
        // A window's first tooltip is a window of its own; its later ones
        // share it.
        {TwoWidgets("<TOOLTIP text='a'/>", "") + Window(Label("<TOOLTIP text='w'/>")), 2},
        {TwoWidgets("<TOOLTIP text='a'/>", "<TOOLTIP text='b'/>") +
             Window("<ROW>" + Label("<TOOLTIP text='w'/>") + Label("<PARAM_TOOLTIP param_id='gain'/>") +
                    "</ROW>"),
         2},
        {"<WIDGET id='a' width='100' height='50'><TOOLTIP text='a'/>" + Window("<TOOLTIP text='w'/>") +
             "<TOOLTIP text='b'/></WIDGET>",
         2},
        {Window(Label("<TOOLTIP text='w'/>")) + Window(Label("<TOOLTIP text='v'/>"), "v"), 2},
    };
    for (const Row& row : rows)
    {
        Load(TooltipSkin(row.elements));
        EXPECT_EQ(Windows(), row.windows) << row.elements;
    }
}

TEST_F(TooltipElementsTest, OnlyTheExactWordBalloonMakesABalloon)
{
    // Other spellings and an empty style give a plain tip and do not fail the load.
    for (const auto& [style, balloon] : {std::pair{"balloon", true}, std::pair{"Balloon", false},
                                         std::pair{"plain", false}, std::pair{"", false}})
    {
        Load(TooltipSkin(TwoWidgets(std::string("<TOOLTIP text='a' tip_style='") + style + "'/>", "")));
        GUI::Widgets::CTooltipBase* tooltip = RootTooltip();
        ASSERT_NE(tooltip, nullptr) << style;
        EXPECT_EQ((wl::GetWindowLongPtr(tooltip->GetNativeHandle(), wl::GWL_STYLE) & kBalloonStyle) != 0,
                  balloon)
            << style;
    }
}

TEST_F(TooltipElementsTest, TenThousandTooltipsInOneWindowAreBounded)
{
    std::string shared;
    std::string own;
    // Builds two sets that differ only in sharing, so that the number of elements and the number
    // of windows can be told apart.
    for (int i = 0; i < 10000; ++i)
    {
        shared += "<TOOLTIP text='t'/>";
        own += "<TOOLTIP text='t' shared='0'/>";
    }
    Load(TooltipSkin(TwoWidgets("<TOOLTIP text='a'/>", shared)));
    // All 10001 tooltips of this skin use the one window of the root container.
    EXPECT_EQ(Windows(), 1U);
    Load(TooltipSkin(TwoWidgets("", own)));
    // Without sharing each element would take a native window. The count stops at kMaxWindows, and
    // a warning tells that some tooltips went without.
    EXPECT_EQ(Windows(), CContainerTooltips::kMaxWindows);
    EXPECT_FALSE(box.warnings.empty());
}

TEST_F(TooltipElementsTest, UnloadForgetsTheSkinsTooltips)
{
    Load(TooltipSkin(TwoWidgets("<TOOLTIP text='a'/>", "")));
    const ISkinUI* skin = &widget->GetSkinData();
    // A count of one beforehand makes sure that a later zero is a real change.
    EXPECT_EQ(Windows(), 1U);
    widget.reset();
    wl::headless::Pump();
    EXPECT_EQ(CContainerTooltips::CountWindows(*skin), 0U);
}
} // namespace Orvik::AppEngine::Testing
