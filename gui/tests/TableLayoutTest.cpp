/*
 * Checks the table layout: column widths and row heights, sharing of free space, cell placement,
 * editing of rows and cells, and the cost of many edits. Each test builds a table from cells of
 * known size, triggers the layout with SetAutoLayout or UpdateLayout, and compares the result with
 * figures worked out by hand. The constructor takes width, height, the two margins and then the
 * two spacings. Cells are added to the current row, so a row has to exist before the first cell.
 */
#include "gui/layout/CTableLayoutCell.h"
#include "gui/tests/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Orvik::Layout
{
namespace
{
using Testing::CTestCell;
using Testing::Flex;

// A value of -1 leaves the relative or the fixed height unset and a flex of 0 gives the row no
// share of free space, so each case can use one kind of height alone.
CTableLayoutCell::CRowOptions RowOptions(double relativeHeight, int height, double flex)
{
    CTableLayoutCell::CRowOptions options;
    options.relativeHeight = relativeHeight;
    options.height = height;
    options.flex = flex;
    return options;
}

// Allocates the cell and adds it with 1 as the last argument; the tests never delete such cells
// themselves. Cells on the stack are added with 0 instead.
CTestCell& AddCell(CTableLayoutCell& table, int width, int height, const CLayoutOptions& options = {})
{
    auto* const cell = new CTestCell(width, height);
    table.AddCell(cell, options, 1);
    return *cell;
}

TEST(TableLayout, ColumnsAreAsWideAsTheirWidestCell)
{
    CTableLayoutCell table(0, 0, 0, 0, 5, 5);
    table.AddRow({});
    AddCell(table, 30, 10);
    CTestCell& topRight = AddCell(table, 50, 10);
    table.AddRow({});
    CTestCell& bottomLeft = AddCell(table, 40, 30);
    AddCell(table, 20, 10);
    table.SetAutoLayout(true, true);
    // The columns are max(30, 40) = 40 and max(50, 20) = 50 wide. With the spacing of 5 the width
    // is 40 + 5 + 50 = 95, and with rows of 10 and 30 the height is 10 + 5 + 30 = 45.
    EXPECT_EQ(table.GetColumnWidths(), (std::vector<int>{40, 50}));
    EXPECT_EQ(table.GetSize(), Core::C2DSize(95, 45));
    EXPECT_EQ(topRight.GetPosition(), Core::C2DPoint(45, 0));
    // Relative to the top of its row; its origin is its full place.
    EXPECT_EQ(bottomLeft.GetPosition(), Core::C2DPoint(0, 0));
    // The second row starts below the first row and the spacing, at 10 + 5 = 15.
    EXPECT_DOUBLE_EQ(bottomLeft.lastOrigin.y, 15.0);
}

TEST(TableLayout, RowHeightsComeFromCellsFixedHeightsFractionsAndFlex)
{
    struct Case
    {
        const char* name;
        std::vector<CTableLayoutCell::CRowOptions> rows;
        std::vector<int> heights;
    };
    // The table is 200 high. A relative height of 0.5 gives 100. In the flex case the two measured
    // rows leave 200 - 20 = 180, shared 1 to 3 as 45 and 135 on top of the measured 10.
    const Case cases[] = {
        {"measured", {{}, {}}, {10, 10}},
        {"fixed", {RowOptions(-1.0, 25, 0.0), {}}, {25, 10}},
        {"relative", {RowOptions(0.5, -1, 0.0), {}}, {100, 10}},
        {"flex", {RowOptions(-1.0, -1, 1.0), RowOptions(-1.0, -1, 3.0)}, {10 + 45, 10 + 135}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTableLayoutCell table(0, 200, 0, 0, 0, 0);
        // With automatic height off, the 200 given to the constructor stays the height to be
        // shared.
        table.SetAutoHeight(false);
        for (const CTableLayoutCell::CRowOptions& row : c.rows)
        {
            table.AddRow(row);
            AddCell(table, 10, 10);
        }
        table.SetAutoLayout(true, true);
        EXPECT_EQ(table.GetRowHeights(), c.heights);
    }
}

TEST(TableLayout, FlexibleRowsShareTheFreeHeightAndPlaceTheirCellsInIt)
{
    CTableLayoutCell table(0, 60, 0, 0, 0, 0);
    table.SetAutoHeight(false);
    table.AddRow(RowOptions(-1.0, -1, 1.0));
    AddCell(table, 10, 10);
    table.AddRow(RowOptions(-1.0, -1, 3.0));
    CTestCell& lower = AddCell(table, 10, 10);
    table.SetAutoLayout(true, true);
    // Of 60, the two cells use 20, and the free 40 is shared as 10 and 30.
    EXPECT_EQ(table.GetRowHeights(), (std::vector<int>{20, 40}));
    // The cell keeps its height of 10 and is centred in its row of 40, at (40 - 10) / 2 = 15. Its
    // full origin adds the 20 of the row above, giving 35.
    EXPECT_EQ(lower.GetPosition(), Core::C2DPoint(0, 15));
    EXPECT_DOUBLE_EQ(lower.lastOrigin.y, 35.0);
}

TEST(TableLayout, AFlexibleCellGetsItsShareOfTheColumnAndOfTheFreeWidth)
{
    CTableLayoutCell table(40, 0, 0, 0, 0, 0);
    table.SetAutoWidth(false);
    table.AddRow({});
    CTestCell& wide = AddCell(table, 20, 10, Flex(2.0f));
    table.AddRow({});
    CTestCell& half = AddCell(table, 20, 10, Flex(1.0f));
    table.SetAutoLayout(true, true);
    // The one column is widened to the table's 40. The cell with flex 2, the largest in the
    // column, fills it, and the cell with flex 1 gets half of that, 20.
    EXPECT_EQ(wide.GetSize().width, 40);
    EXPECT_EQ(half.GetSize().width, 20);
    EXPECT_EQ(table.GetColumnWidths(), (std::vector<int>{40}));
}

TEST(TableLayout, HiddenCellsTakeNoColumn)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    table.AddRow({});
    CTestCell& hidden = AddCell(table, 70, 10);
    CTestCell& shown = AddCell(table, 20, 10);
    table.AddRow({});
    AddCell(table, 30, 10);
    hidden.SetDisplayed(false);
    table.SetAutoLayout(true, true);
    // The visible cell moves into the first column, which the 30 of the second row decides. The
    // second column is still counted but has no width. The visible cell is centred at (30 - 20) /
    // 2 = 5.
    EXPECT_EQ(table.GetColumnWidths(), (std::vector<int>{30, 0}));
    EXPECT_EQ(shown.GetPosition().x, 5);
    EXPECT_DOUBLE_EQ(hidden.lastOrigin.x, 0.0);
}

TEST(TableLayout, RowsAndCellsComeAndGoWithTheirInsertionPoints)
{
    CTestCell orphan(5, 5);
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    // Without a row there is nowhere to put the cell, so the table refuses it and returns null.
    EXPECT_EQ(table.AddCell(&orphan, {}, 0), nullptr);
    ITableLayoutRow* const narrow = table.AddRow({});
    AddCell(table, 10, 10);
    ITableLayoutRow* const wide = table.AddRow({});
    CTestCell& a = AddCell(table, 10, 10);
    AddCell(table, 10, 10);
    table.UpdateLayout();
    // The second row has two cells of 10 and sets the width; the two rows of 10 give the height.
    EXPECT_EQ(table.GetSize(), Core::C2DSize(20, 20));

    table.SetCurrentRow(nullptr);
    EXPECT_EQ(table.AddCell(&orphan, {}, 0), nullptr);

    // Choosing a cell as the insertion point also makes its row the current one.
    table.SetInsertionPoint(&a);
    EXPECT_EQ(table.GetCurrentRow(), wide);
    table.RemoveCell(&a, true);
    // After the first removal the insertion point must name the cell left in the same row, so this
    // line empties that row. The layout then has one column, and the empty row adds no height.
    table.RemoveCell(table.GetInsertionPoint(), true);
    table.UpdateLayout();
    EXPECT_EQ(table.GetColumnWidths().size(), 1u);
    EXPECT_EQ(table.GetSize(), Core::C2DSize(10, 10));

    // Rows without cells measure nothing.
    table.SetCurrentRow(narrow);
    table.RemoveCell(table.GetInsertionPoint(), true);
    table.UpdateLayout();
    EXPECT_EQ(table.GetSize(), Core::C2DSize(0, 0));
    // Removing a row that is not current leaves the current row as it was.
    wide->Remove();
    EXPECT_EQ(table.GetCurrentRow(), narrow);
}

TEST(TableLayout, ATableEmptiedOfItsRowsShrinksToItsMargins)
{
    CTableLayoutCell table(0, 0, 3, 4, 5, 6);
    table.AddRow({});
    AddCell(table, 30, 10);
    AddCell(table, 20, 10);
    table.AddRow({});
    AddCell(table, 30, 10);
    table.SetAutoLayout(true, true);
    // The width is 30 + 20 for the columns, 5 spacing and twice the margin 3, together 61. The
    // height is 10 + 10, 6 spacing and twice the margin 4, together 34.
    EXPECT_EQ(table.GetSize(), Core::C2DSize(61, 34));
    table.Clear();
    table.UpdateLayout();
    EXPECT_TRUE(table.GetColumnWidths().empty());
    // No spacing is left without rows, so just the margins remain, 2 * 3 by 2 * 4.
    EXPECT_EQ(table.GetSize(), Core::C2DSize(6, 8));
}

TEST(TableLayout, ACellTakenOutForgetsItsTableAndIsLaidOutAgainAlone)
{
    // The cells are declared before the table and so outlive it. Each one leaves the table in a
    // different way and is then changed, which would reach into the old table if the cell still
    // pointed to it.
    CTestCell removed(10, 10);
    CTestCell inRow(10, 10);
    CTestCell cleared(10, 10);
    CTestCell orphaned(10, 10);
    auto table = std::make_unique<CTableLayoutCell>(0, 0, 0, 0, 0, 0);
    ITableLayoutRow* const row = table->AddRow({});
    table->AddCell(&removed, Flex(1.0f), 0);
    table->AddCell(&inRow, Flex(1.0f), 0);
    table->SetAutoLayout(true, true);

    table->RemoveCell(&removed, true);
    EXPECT_EQ(removed.GetParentCell(), nullptr);
    removed.SetScaling(2.0);
    removed.UpdateLayout();
    // The flex given in the table no longer applies, so the cell is back at its own size.
    EXPECT_EQ(removed.GetSize(), Core::C2DSize(10, 10));

    table->RemoveRow(row);
    EXPECT_EQ(inRow.GetParentCell(), nullptr);
    // The new minimum shows in the size at once, with no call to UpdateLayout in between.
    inRow.SetMinSize({20, 20});
    EXPECT_EQ(inRow.GetSize(), Core::C2DSize(20, 20));

    table->AddRow({});
    table->AddCell(&cleared, {}, 0);
    table->Clear();
    cleared.UpdateLayout();
    EXPECT_EQ(cleared.GetParentCell(), nullptr);

    table->AddRow({});
    table->AddCell(&orphaned, {}, 0);
    // This time the table is destroyed with the cell still inside, so its destructor has to detach
    // the cell before the change below.
    table.reset();
    orphaned.SetDisplayed(false);
    orphaned.UpdateLayout();
    EXPECT_FALSE(orphaned.IsEffectivelyDisplayed());
}
TEST(TableLayout, ContentPastTheIntRangeIsClampedToWhatAWindowShows)
{
    CTableLayoutCell wide(0, 0, 0, 0, 32768, 32768);
    wide.AddRow({});
    CTableLayoutCell tall(0, 0, 0, 0, 32768, 32768);
    for (int i = 0; i < 40000; ++i)
    {
        // 40000 cells of 32768 and the 39999 gaps between them add up to 2621407232, which is more
        // than a 32-bit int can hold. The sum therefore has to be limited before it becomes an
        // int.
        AddCell(wide, 32768, 32768);
        tall.AddRow({});
        AddCell(tall, 32768, 32768);
    }
    wide.SetAutoLayout(true, true);
    tall.SetAutoLayout(true, true);
    EXPECT_EQ(wide.GetSize(), Core::C2DSize(32768, 32768));
    EXPECT_EQ(tall.GetSize(), Core::C2DSize(32768, 32768));
}

// 200 rows of 200 cells: cells removed one by one across the rows, then the
// rows: the elements and rows looked at stay a few per change (a search per
// removal, or a walk over the rows for the column count, would look at
// millions), and the column count follows the widest row left.
TEST(TableLayout, ManyCellsAndRowsComeAndGoAtAConstantCostEach)
{
    constexpr int kRows = 200;
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    std::vector<ITableLayoutRow*> rows;
    std::vector<std::vector<CTestCell*>> cells(kRows);
    for (int r = 0; r < kRows; ++r)
    {
        rows.push_back(table.AddRow({}));
        for (int c = 0; c < kRows; ++c)
        {
            cells[static_cast<std::size_t>(r)].push_back(&AddCell(table, 1, 1));
        }
    }
    table.BeginUpdate();
    // The right half of the table goes, column by column from the last, so successive removals
    // always hit different rows. That makes 20000 removals and leaves 100 cells in each row.
    for (int c = kRows - 1; c >= kRows / 2; --c)
    {
        for (int r = 0; r < kRows; ++r)
        {
            table.RemoveCell(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], true);
        }
    }
    // Finding the row of a cell must still work in the middle of the update, after all those
    // removals.
    table.SetInsertionPoint(cells[3][0]);
    EXPECT_EQ(table.GetCurrentRow(), rows[3]);
    // The rows go from the last to the first, and only the first one is left with its 100 cells.
    for (int r = kRows - 1; r > 0; --r)
    {
        rows[static_cast<std::size_t>(r)]->Remove();
    }
    table.EndUpdate();
    table.UpdateLayout();
    EXPECT_EQ(table.GetColumnWidths().size(), static_cast<std::size_t>(kRows / 2));
    // The bound is 4 * 200 * 200 = 160000, four visits for each of the 40000 cells the table was
    // built with.
    EXPECT_LE(table.GetVisits(), std::size_t{4} * kRows * kRows);
    // The remaining row is the widest, so taking one cell from it brings the column count down to
    // 99.
    table.RemoveCell(cells[0][0], true);
    table.UpdateLayout();
    EXPECT_EQ(table.GetColumnWidths().size(), static_cast<std::size_t>(kRows / 2 - 1));
}

} // namespace
} // namespace Orvik::Layout
