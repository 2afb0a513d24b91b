/*
 * Tests how a group cell sizes and places its children in rows and columns: sharing free space,
 * wrapping lines, hiding, aligning, and adding or removing cells. Row gathers cells, and its
 * Layout call turns on layout at every later change, which BeginUpdate and EndUpdate can hold
 * back. The last argument of AddCell tells who owns a cell: with 1 the group deletes it, with 0 it
 * stays with the test. Positions count from inside the group's margins, while arranged origins
 * include them.
 */
#include "gui/layout/CGroupLayoutCell.h"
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

// A group of the given base size that does not follow its content, laid out
// at once on every change.
struct Row
{
    explicit Row(int width, int height = 20, int hMargin = 0, int vMargin = 0, int spacing = 0,
                 ELayoutType orientation = kLayoutRow)
        : group(width, height, hMargin, vMargin, spacing, orientation)
    {
        group.SetAutoSize(false);
    }

    CTestCell& Add(int width, int height, const CLayoutOptions& options = CLayoutOptions())
    {
        auto* const cell = new CTestCell(width, height);
        group.AddCell(cell, options, 1);
        // Borrowed: the entry dangles once the group deletes the cell.
        cells.push_back(cell);
        return *cell;
    }

    void Layout() { group.SetAutoLayout(true, true); }

    std::vector<int> Widths() const
    {
        std::vector<int> widths;
        for (const CTestCell* cell : cells)
        {
            widths.push_back(cell->GetSize().width);
        }
        return widths;
    }

    std::vector<int> Xs() const
    {
        std::vector<int> xs;
        for (const CTestCell* cell : cells)
        {
            xs.push_back(cell->GetPosition().x);
        }
        return xs;
    }

    CGroupLayoutCell group;
    std::vector<CTestCell*> cells;
};

TEST(GroupLayout, FreeSpaceGoesToFlexibleChildrenWithCarriedRounding)
{
    struct Case
    {
        int width;
        std::vector<int> widths;
        std::vector<int> xs;
    };
    // What rounding leaves over is added to the next child's share: 3.33 gives 3, 3.33 + 0.33 =
    // 3.67 gives 4, and 3.33 - 0.33 = 3 gives 3, so the shares add up to exactly 10.
    const Case cases[] = {
        {40, {13, 14, 13}, {0, 13, 27}}, // 10 more: 3.33, 3.67, 3.0
        {20, {7, 6, 7}, {0, 7, 13}},     // 10 less: the same rounding shrinks
        {30, {10, 10, 10}, {0, 10, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        Row row(c.width);
        for (int i = 0; i < 3; ++i)
        {
            row.Add(10, 10, Flex(1.0f));
        }
        row.Layout();
        EXPECT_EQ(row.Widths(), c.widths);
        EXPECT_EQ(row.Xs(), c.xs);
    }
}

TEST(GroupLayout, ASpacingFlexSharesTheFreeSpaceWithTheGaps)
{
    Row row(44, 20, 0, 0, 4);
    // Of 44 the content takes 10 + 4 + 10 = 24. The free 20 are split between the first child and
    // the gap, both with flex 1.
    row.group.SetSpacingFlex(1.0);
    row.Add(10, 10, Flex(1.0f));
    row.Add(10, 10);
    row.Layout();
    EXPECT_EQ(row.Widths(), (std::vector<int>{20, 10}));
    // The single gap grew from 4 to 14.
    EXPECT_EQ(row.Xs(), (std::vector<int>{0, 34}));
}

TEST(GroupLayout, RelativeSizesTakeAFractionOfTheInnerSizeWhateverTheContent)
{
    // Inside the margins 180 by 40 remain, so half is 90 and a quarter is 10.
    Row row(200, 50, 10, 5);
    CLayoutOptions half;
    half.SetRelativeWidth(0.5f);
    half.SetRelativeHeight(0.25f);
    row.Add(30, 10, half);
    row.Layout();
    EXPECT_EQ(row.cells[0]->GetSize(), Core::C2DSize(90, 10));

    // Narrower than its margins: a negative width, stopped only by a minimum.
    row.group.SetBaseWidth(16);
    // The inner width is 16 - 20 = -4, and half of it -2.
    EXPECT_EQ(row.cells[0]->GetSize().width, -2);
    row.cells[0]->SetMinSize({0, -1});
    EXPECT_EQ(row.cells[0]->GetSize().width, 0);
}

TEST(GroupLayout, HiddenChildrenTakeNoSpaceAndAreArrangedAtTheOrigin)
{
    Row row(100, 20, 0, 0, 5);
    row.Add(10, 10);
    CTestCell& hidden = row.Add(10, 10, Flex(1.0f));
    row.Add(10, 10);
    hidden.SetDisplayed(false);
    // A hidden cell takes its gap with it: the third cell sits at 10 + 5 = 15, and its origin is
    // 50 + 15 = 65.
    row.group.LayoutAt({50.0, 60.0});
    EXPECT_EQ(row.Xs()[2], 15);
    EXPECT_EQ(row.Widths()[2], 10);
    EXPECT_DOUBLE_EQ(hidden.lastOrigin.x, 0.0);
    EXPECT_DOUBLE_EQ(row.cells[2]->lastOrigin.x, 65.0);
    EXPECT_EQ(row.group.GetContentSize().width, 25);
}

TEST(GroupLayout, ReflowWrapsChildrenIntoLinesSeparatedByTheVerticalMargin)
{
    Row row(100, 20, 0, 5);
    row.group.SetAutoHeight(true);
    row.group.SetReflow(true);
    for (int i = 0; i < 3; ++i)
    {
        row.Add(40, 20);
    }
    row.Layout();
    // A third cell would need 120 of 100 and wraps. The height is 5 + 20 + 5 + 20 + 5 = 55, with
    // the margin between the lines too.
    EXPECT_EQ(row.group.GetSize(), Core::C2DSize(100, 55));
    std::vector<Core::C2DPoint> positions;
    for (const CTestCell* cell : row.cells)
    {
        positions.push_back(cell->GetPosition());
    }
    EXPECT_EQ(positions, (std::vector<Core::C2DPoint>{{0, 0}, {40, 0}, {0, 25}}));
    EXPECT_DOUBLE_EQ(row.cells[2]->lastOrigin.y, 30.0);
}

TEST(GroupLayout, FlipAlignmentAndExplicitPositionsPlaceTheChildren)
{
    Row flipped(100);
    flipped.Add(10, 10);
    flipped.Add(30, 10);
    flipped.group.SetFlip(true);
    flipped.Layout();
    EXPECT_EQ(flipped.Xs(), (std::vector<int>{30, 0}));

    Row centred(60);
    centred.group.SetInternalHAlign(Core::Align::kHCenter);
    centred.Add(20, 10);
    centred.Layout();
    EXPECT_EQ(centred.Xs()[0], 20);

    // The inner width is 36, so the right-aligned cell starts at 36 - 10 = 26. The explicit 50
    // counts from the group's edge and is reported from inside the margin of 3, so 47.
    Row column(40, 100, 2, 3, 0, kLayoutColumn);
    CLayoutOptions right;
    right.SetHAlign(Core::Align::kRight);
    column.Add(10, 10, right);
    CLayoutOptions placed;
    placed.SetVPosition(50);
    column.Add(10, 10, placed);
    column.Layout();
    EXPECT_EQ(column.cells[0]->GetPosition(), Core::C2DPoint(26, 0));
    EXPECT_EQ(column.cells[1]->GetPosition().y, 47);
}

TEST(GroupLayout, EmptyGroupsMeasureTheirMargins)
{
    // Without children the margins count along the layout direction and not across it.
    CGroupLayoutCell row(0, 0, 5, 5, 0, kLayoutRow);
    CGroupLayoutCell column(0, 0, 5, 5, 0, kLayoutColumn);
    row.UpdateLayout();
    column.UpdateLayout();
    EXPECT_EQ(row.GetSize(), Core::C2DSize(10, 0));
    EXPECT_EQ(column.GetSize(), Core::C2DSize(0, 10));
}

TEST(GroupLayout, TheInsertionPointPlacesLaterAdditionsInCallOrder)
{
    CTestCell first(10, 10);
    CTestCell a(20, 10);
    CTestCell b(30, 10);
    CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutRow);
    group.AddCell(&first, CLayoutOptions(), 0);
    // Null means the front. Each added cell becomes the insertion point in turn, so b lands behind
    // a, and first starts at 20 + 30 = 50.
    group.SetInsertionPoint(nullptr);
    group.AddCell(&a, CLayoutOptions(), 0);
    group.AddCell(&b, CLayoutOptions(), 0);
    group.UpdateLayout();
    EXPECT_EQ(a.GetPosition().x, 0);
    EXPECT_EQ(b.GetPosition().x, 20);
    EXPECT_EQ(first.GetPosition().x, 50);
    EXPECT_EQ(group.GetInsertionPoint(), &b);
    // Removing the insertion point moves it to first, the last cell, and not back to a.
    group.RemoveCell(&b, false);
    EXPECT_EQ(group.GetInsertionPoint(), &first);
}

TEST(GroupLayout, ACellTakenOutForgetsItsParentAndIsLaidOutAgainAlone)
{
    // Held by pointer so that it can die before its cells. They leave by RemoveCell, by Clear and
    // by the group's end; a parent pointer left behind would send later changes to a group that no
    // longer holds the cell.
    auto group = std::make_unique<CGroupLayoutCell>(0, 0, 0, 0, 0, kLayoutRow);
    CTestCell removed(10, 10);
    CTestCell cleared(10, 10);
    CTestCell orphaned(10, 10);
    group->AddCell(&removed, Flex(1.0f), 0);
    group->AddCell(&cleared, Flex(1.0f), 0);
    group->SetAutoLayout(true, true);

    group->RemoveCell(&removed, false);
    EXPECT_EQ(removed.GetParentCell(), nullptr);
    removed.SetDisplayed(false);
    removed.SetScaling(2.0);
    EXPECT_EQ(removed.GetEffectiveScaling(), 2.0);

    group->Clear();
    EXPECT_EQ(cleared.GetParentCell(), nullptr);
    cleared.SetMinSize({20, 20});
    EXPECT_EQ(cleared.GetSize(), Core::C2DSize(20, 20));

    group->AddCell(&orphaned, Flex(1.0f), 0);
    group.reset();
    orphaned.SetMinSize({30, 30});
    orphaned.UpdateLayout();
    EXPECT_EQ(orphaned.GetSize(), Core::C2DSize(30, 30));
    orphaned.DetachFromParent();
}

TEST(GroupLayout, DetachingLeavesTheCellAliveAndTheGroupRelaidOut)
{
    Row row(100);
    CTestCell& a = row.Add(10, 10);
    CTestCell& b = row.Add(10, 10);
    row.Layout();
    a.DetachFromParent();
    EXPECT_EQ(b.GetPosition().x, 0);
    EXPECT_EQ(a.GetParentCell(), nullptr);
    // Detaching also ended the group's ownership, so the test deletes the cell.
    delete &a;
}

TEST(GroupLayout, AChangedOptionLaysTheGroupOutAgain)
{
    Row row(40);
    row.Add(10, 10);
    // Returns the options the group keeps, as the temporary is gone after this line.
    ILayoutOptions* const options = row.group.AddCell(new CTestCell(10, 10), CLayoutOptions(), 1);
    row.Layout();
    // Lays out at once: the free 20 go to the second cell, 10 + 20 = 30 wide.
    options->SetFlex(1.0f);
    EXPECT_EQ(row.group.GetSize().width, 40);
    EXPECT_EQ(row.Widths()[0], 10);
    EXPECT_EQ(row.group.GetContentSize().width, 40);
}
TEST(GroupLayout, ContentPastTheIntRangeIsClampedToWhatAWindowShows)
{
    for (const ELayoutType orientation : {kLayoutRow, kLayoutColumn})
    {
        // Cells and gaps each add up to about 1.31e9, which fits an int, but their sum of 2.62e9
        // does not, so it has to be clamped before it wraps.
        CGroupLayoutCell group(0, 0, 0, 0, 32768, orientation);
        for (int i = 0; i < 40000; ++i)
        {
            group.AddCell(new CTestCell(32768, 32768), CLayoutOptions(), 1);
        }
        group.SetAutoLayout(true, true);
        EXPECT_EQ(group.GetSize(), Core::C2DSize(32768, 32768)) << orientation;
    }
}

// 40,000 cells added and removed one by one from the middle and both ends
// inside one update bracket: the elements looked at stay a few per change
// (a search per removal would look at about n^2/4 = 4e8), and the group is
// laid out once, when the bracket ends.
TEST(GroupLayout, ManyCellsComeAndGoAtAConstantCostEach)
{
    constexpr int kCells = 40000;
    Row row(100);
    for (int i = 0; i < kCells; ++i)
    {
        row.Add(1, 1);
    }
    row.Layout();
    const int before = row.cells[1]->arranged;
    row.group.BeginUpdate();
    // Takes out the middle half front to back, and the next loop the last quarter back to front.
    // Their entries in row.cells dangle from here on.
    for (int i = kCells / 4; i < 3 * kCells / 4; ++i)
    {
        row.group.RemoveCell(row.cells[static_cast<std::size_t>(i)], true);
    }
    for (int i = kCells - 1; i >= 3 * kCells / 4; --i)
    {
        row.group.RemoveCell(row.cells[static_cast<std::size_t>(i)], true);
    }
    // The new cell goes right behind cell 0 and pushes cell 1 from offset 1 to 2.
    row.group.SetInsertionPoint(row.cells[0]);
    CTestCell& second = *new CTestCell(1, 1);
    row.group.AddCell(&second, CLayoutOptions(), 1);
    EXPECT_EQ(row.group.GetInsertionPoint(), &second);
    row.group.EndUpdate();
    EXPECT_LE(row.group.GetVisits(), std::size_t{4} * kCells);
    EXPECT_EQ(row.cells[1]->arranged, before + 1) << "one layout for the whole bracket";
    EXPECT_EQ(second.GetPosition().x - row.cells[0]->GetPosition().x, 1);
    EXPECT_EQ(row.cells[1]->GetPosition().x - row.cells[0]->GetPosition().x, 2);
    // Drops the dangling pointers; the group still owns the cells that remain.
    row.cells.resize(2);
}

// A cell added twice: removals take its first element first, as the
// order of the group says, and the insertion point follows the first.
TEST(GroupLayout, ACellAddedTwiceLeavesFromItsFirstPlace)
{
    CTestCell a(10, 10);
    CTestCell b(20, 10);
    CTestCell c(40, 10);
    CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutRow);
    group.AddCell(&a, CLayoutOptions(), 0);
    group.AddCell(&b, CLayoutOptions(), 0);
    group.SetInsertionPoint(nullptr);
    // The order is now b, a, b.
    group.AddCell(&b, CLayoutOptions(), 0);
    // Picks the first b, so the order becomes b, c, a, b.
    group.SetInsertionPoint(&b);
    group.AddCell(&c, CLayoutOptions(), 0);
    group.UpdateLayout();
    EXPECT_EQ(c.GetPosition().x, 20) << "after the first b, in front";
    group.RemoveCell(&b, false);
    group.UpdateLayout();
    EXPECT_EQ(a.GetPosition().x, 40) << "the first b went: c, a, b";
    group.RemoveCell(&b, false);
    group.RemoveCell(&c, false);
    group.UpdateLayout();
    EXPECT_EQ(a.GetPosition().x, 0);
    group.RemoveCell(&a, false);
}

} // namespace
} // namespace Orvik::Layout
