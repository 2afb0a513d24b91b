/*
 * Parses layout elements with the skin factory, without a window, and checks the sizes, scalings
 * and bounds of the cells that result. Parse wraps the text in a SKIN element and collects the
 * top-level cells, and TopSize or SizeOf lays a cell out before measuring it. UseRoot gives the
 * parser a container of the test's own, which then takes the outermost cells in place of that
 * list. The cells live in the host's data, so tests that parse several skins clear it between
 * them.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CTableLayoutCell.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
class LayoutElementsTest : public SkinUIFactoryTest
{
protected:
    void SetUp() override
    {
        SkinUIFactoryTest::SetUp();
        host.lightRoot = false;
    }

    // Parses the elements inside a SKIN and keeps the top-level cells, which
    // the skin owns until its clear.
    bool Parse(const std::string& elements)
    {
        const bool result = factory->ParseString(("<SKIN>" + elements + "</SKIN>").c_str(), nullptr);
        // Taken before the factory is reset. The list holds bare pointers, so after
        // host.data.Clear() it must not be followed until the next Parse has refilled it.
        cells = factory->GetElementsHandler().GetTopLevelCells();
        factory->ResetState();
        return result;
    }
    Core::C2DSize SizeOf(Layout::ILayoutCell& cell)
    {
        // The layout pass comes first so that the size reflects the children the cell has now,
        // also after some were added or cleared.
        cell.LayoutAt(Core::C2DDoublePoint());
        return cell.GetSize();
    }
    Core::C2DSize TopSize(std::size_t index = 0)
    {
        // A missing cell answers a size that no test expects, so the comparison fails instead of
        // reading past the end of the list.
        return index < cells.size() ? SizeOf(*cells[index]) : Core::C2DSize(-99, -99);
    }
    void UseRoot(Layout::IGroupLayoutCell& root)
    {
        // Has to run before Parse. The root stays the caller's object, and the tests clear the
        // skin while it still exists.
        CSkinUIElementsHandler::CHandlerState state;
        state.rootContainer = &root;
        factory->GetElementsHandler().SetState(state);
    }

    std::vector<Layout::ILayoutCell*> cells;
};

// Two fixed cells of 10 × 5 and 20 × 7 in the element under test.
constexpr const char* kTwoChildren = R"(<CELL width="10" height="5"/><CELL width="20" height="7"/>)";

TEST_F(LayoutElementsTest, TheTagOrLayoutTypeChoosesTheOrientation)
{
    struct Case
    {
        std::string open;
        std::string close;
        int width;
        int height;
    };
    // The children are 10 x 5 and 20 x 7. A column takes the wider width and adds the heights (20
    // x 12), a row adds the widths (30 x 7), and a stack takes the larger of both (20 x 7). An
    // unknown or missing layout_type, "ROW" in capitals included, gives a column.
    const Case cases[] = {
        {"<COLUMN>", "</COLUMN>", 20, 12},
        {"<ROW>", "</ROW>", 30, 7},
        {"<LAYER_STACK>", "</LAYER_STACK>", 20, 7},
        {R"(<CELL layout_type="row">)", "</CELL>", 30, 7},
        {R"(<CELL layout_type="layer_stack">)", "</CELL>", 20, 7},
        {R"(<CELL layout_type="column">)", "</CELL>", 20, 12},
        {R"(<CELL layout_type="ROW">)", "</CELL>", 20, 12},
        {"<CELL>", "</CELL>", 20, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.open);
        ASSERT_TRUE(Parse(c.open + kTwoChildren + c.close));
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(TopSize(), Core::C2DSize(c.width, c.height));
        host.data.Clear();
    }
}

TEST_F(LayoutElementsTest, MarginsSpacingAndBaseSizesShapeTheGroup)
{
    struct Case
    {
        std::string attributes;
        int width;
        int height;
    };
    // The bare column is 20 x 12. A margin counts on both sides and spacing once between the two
    // children: 20 + 2 * 4 = 28 and 12 + 3 + 2 * 4 = 23. h_margin replaces the margin for its
    // direction alone, and an empty height counts as not given.
    const Case cases[] = {
        {R"(margin="4" spacing="3")", 28, 23},
        {R"(margin="4" h_margin="0" spacing="3")", 20, 23},
        {R"(v_margin="2")", 20, 16},
        {R"(width="100")", 100, 12},
        {R"(width="100" height="")", 100, 12},
        {R"(height="40")", 20, 40},
        // Not a whole number: base width 0 with the width no longer following the content.
        {R"(width="50%")", 0, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(Parse("<COLUMN " + c.attributes + ">" + kTwoChildren + "</COLUMN>"));
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(TopSize(), Core::C2DSize(c.width, c.height));
        host.data.Clear();
    }
}

TEST_F(LayoutElementsTest, AHiddenChildTakesNoSpace)
{
    ASSERT_TRUE(Parse(R"(<COLUMN><CELL width="10" height="5"/><CELL width="10" height="5" display="false"/>
                         <CELL width="10" height="5" display="0"/></COLUMN>)"));
    EXPECT_EQ(TopSize(), Core::C2DSize(10, 5));
}

TEST_F(LayoutElementsTest, EndsPopTheContainersSoSiblingsStayOutside)
{
    // The column holds the 30 x 7 row above the 5 x 4 cell, so it measures 30 x (7 + 4). The last
    // ROW comes after the column's end and must become a second top-level cell.
    ASSERT_TRUE(Parse(R"(<COLUMN><ROW>)" + std::string(kTwoChildren) +
                      R"(</ROW><CELL width="5" height="4"/></COLUMN><ROW width="3" height="2"/>)"));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(TopSize(0), Core::C2DSize(30, 11));
    EXPECT_EQ(TopSize(1), Core::C2DSize(3, 2));
}

TEST_F(LayoutElementsTest, TablesTakeCellsRowByRowWithTheirSpacings)
{
    const std::string rows = R"(<TABLE_ROW/><CELL width="10" height="5"/><CELL width="10" height="5"/>
                                <TABLE_ROW/><CELL width="10" height="5"/>)";
    struct Case
    {
        std::string attributes;
        int width;
        int height;
    };
    // Two columns of 10 and two rows of 5. With spacing 5 and v_spacing 2 that is 10 + 5 + 10 = 25
    // by 5 + 2 + 5 = 12; with h_spacing 1 and margin 3 it is 21 + 6 = 27 by 10 + 6 = 16. Unlike a
    // group, a table reads "50%" as 50.
    const Case cases[] = {
        {R"(spacing="5" v_spacing="2")", 25, 12},
        {R"(spacing="5")", 25, 15},
        {R"(h_spacing="1" margin="3")", 27, 16},
        {R"(width="80")", 80, 10},
        // The integer from the start of the text.
        {R"(width="50%")", 50, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(Parse("<TABLE " + c.attributes + ">" + rows + "</TABLE>"));
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(TopSize(), Core::C2DSize(c.width, c.height));
        host.data.Clear();
    }
}

TEST_F(LayoutElementsTest, TableRowHeightsArePixelsUnlessTheTextEndsInPercent)
{
    struct Case
    {
        const char* height;
        int tableHeight;
    };
    // A row of one 10 × 5 cell; "30%x" is 30 pixels, "x%" no height at all.
    const Case cases[] = {{"30", 30}, {"30%x", 30}, {"x%", 5}, {"abc", 5}, {"", 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        ASSERT_TRUE(Parse(std::string(R"(<TABLE><TABLE_ROW height=")") + c.height +
                          R"("/><CELL width="10" height="5"/></TABLE>)"));
        EXPECT_EQ(TopSize().height, c.tableHeight);
        host.data.Clear();
    }
}

TEST_F(LayoutElementsTest, ACellBeforeTheFirstTableRowIsLeftOutAndTheElementSucceeds)
{
    ASSERT_TRUE(Parse(R"(<TABLE><CELL width="50" height="50" h_align="left" flex="3"/>
                         <TABLE_ROW/><CELL width="10" height="5"/></TABLE>)"));
    // Had the first cell been counted, the table would be at least 50 x 50.
    EXPECT_EQ(TopSize(), Core::C2DSize(10, 5));
}

TEST_F(LayoutElementsTest, ATableRowOutsideAnyTableIsAnError)
{
    EXPECT_FALSE(Parse(R"(<TABLE_ROW/><COLUMN width="1" height="1"/>)"));
    EXPECT_EQ(Count("Cannot TABLE_ROW element outside a TABLE element."), 1);
}

TEST_F(LayoutElementsTest, TheRootContainerTakesTheOutermostCellsUntilTheSkinClears)
{
    Layout::CGroupLayoutCell root(0, 0, 0, 0, 0, Layout::kLayoutRow);
    root.SetAutoWidth(true);
    root.SetAutoHeight(true);
    UseRoot(root);
    ASSERT_TRUE(Parse(kTwoChildren));
    // The cells went into the root, so none is listed as top-level. Clearing the skin must also
    // take them out of the root, which then shrinks to nothing.
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(SizeOf(root), Core::C2DSize(30, 7));
    host.data.Clear();
    EXPECT_EQ(SizeOf(root), Core::C2DSize(0, 0));
}

TEST_F(LayoutElementsTest, ARootTableTakesTheRowsOutsideAnyTableUntilTheSkinClears)
{
    Layout::CTableLayoutCell root(0, 0, 0, 0, 0, 0);
    root.SetAutoWidth(true);
    root.SetAutoHeight(true);
    UseRoot(root);
    ASSERT_TRUE(
        Parse(R"(<TABLE_ROW/>)" + std::string(kTwoChildren) + R"(<TABLE_ROW/><CELL width="4" height="4"/>)"));
    // The columns are 10 and 20 wide, the second row's 4 fitting into the first of them, and the
    // rows are 7 and 4 high.
    EXPECT_EQ(SizeOf(root), Core::C2DSize(30, 11));
    host.data.Clear();
    // A reload finds only its own rows in the table.
    UseRoot(root);
    ASSERT_TRUE(Parse(R"(<TABLE_ROW/><CELL width="4" height="3"/>)"));
    EXPECT_EQ(SizeOf(root), Core::C2DSize(4, 3));
    host.data.Clear();
}

TEST_F(LayoutElementsTest, TopLevelCellsScaleWithTheSkinAndAnInvalidScalingFails)
{
    host.data.SetScaleFactor(2.0);
    ASSERT_TRUE(Parse(R"(<COLUMN scaling="1.5" width="1" height="1"/>)"));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_DOUBLE_EQ(cells[0]->GetScaling(), 3.0);
    host.data.Clear();
    EXPECT_FALSE(Parse(R"(<COLUMN scaling="2+" width="1" height="1"/>)"));
    ASSERT_EQ(cells.size(), 1u);
    // The skin's factor 2 multiplies the cell's own scaling: 2 * 1.5 = 3 above. With the
    // unreadable "2+" the parse fails, yet the cell is still made and keeps the skin's factor
    // alone.
    EXPECT_DOUBLE_EQ(cells[0]->GetScaling(), 2.0);
}

TEST_F(LayoutElementsTest, HostileNumbersAreBoundedToTheLargestSide)
{
    ASSERT_TRUE(Parse(R"(<ROW width="1e12" height="-1e12" h_margin="-1000000000000" v_margin="99999999999"
                          min_width="-99999999999" max_height="99999999999" h_offset="-99999999999"/>)"));
    ASSERT_EQ(cells.size(), 1u);
    auto* row = dynamic_cast<Layout::CGroupLayoutCell*>(cells[0]);
    ASSERT_NE(row, nullptr);
    // Sides and margins are held within 0 to 32768, while the offset keeps its sign and stops at
    // -32768. For minimum and maximum sizes, -1 stands for a side without a limit, and a negative
    // min_width ends there too.
    EXPECT_EQ(row->GetBaseSize(), Core::C2DSize(32768, 0));
    EXPECT_EQ(row->GetHMargin(), 0);
    EXPECT_EQ(row->GetVMargin(), 32768);
    EXPECT_EQ(row->GetMinSize(), Core::C2DSize(-1, -1));
    EXPECT_EQ(row->GetMaxSize(), Core::C2DSize(-1, 32768));
    EXPECT_EQ(row->GetOffset(), Core::C2DVector(-32768, 0));
    host.data.Clear();
    ASSERT_TRUE(Parse(R"(<COLUMN width="nan" height="inf"/>)"));
    auto* column = dynamic_cast<Layout::CGroupLayoutCell*>(cells.at(0));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetBaseSize(), Core::C2DSize(0, 32768));
}

TEST_F(LayoutElementsTest, AHostileMixOfLayoutsEndsWithTheErrorsAndAClearableSkin)
{
    EXPECT_FALSE(Parse(
        R"(<COLUMN margin="4" h_margin="-1e12" width="1e12" scaling="2+" display="0"><ROW reflow="true" flip="true"
           spacing_flex="nan" width="50%" flex="1e300" h_position="99999999999"><CELL layout_type="layer_stack"
           min_width="-5" max_height="1e9"/></ROW><TABLE spacing="5" v_spacing="-3" width="50%"><CELL/>
           <TABLE_ROW height="30%x"/><CELL h_align="left" width="1e40%"/><TABLE_ROW height="1e40%" flex="-1"/>
           <LAYER_STACK/></TABLE></COLUMN><TABLE_ROW/>)"));
    ASSERT_EQ(cells.size(), 1u);
    const Core::C2DSize size = TopSize();
    EXPECT_LE(size.width, 32768 + 8);
    // The stray row is the last element, so its message shows that parsing went on past the
    // invalid scaling at the start.
    EXPECT_EQ(Count("Cannot TABLE_ROW element outside a TABLE element."), 1);
    host.data.Clear();
}

TEST_F(LayoutElementsTest, NestingBeyondTheParserDepthEndsWithAnErrorAndNoLeak)
{
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "<CELL>";
    for (int i = 0; i < 10000; ++i)
        text += "</CELL>";
    EXPECT_FALSE(Parse(text));
    EXPECT_LE(cells.size(), 1u);
    host.data.Clear();
    // The same factory has to work normally after the failed parse and the clear.
    EXPECT_TRUE(Parse(R"(<ROW width="3" height="2"/>)"));
    EXPECT_EQ(TopSize(), Core::C2DSize(3, 2));
}
} // namespace Orvik::AppEngine::Testing
