/*
 * Checks how layout cells resolve sizes, combine scaling, batch events and updates, and report
 * option changes. The trees are small row groups over CTestCell leaves, which count their
 * arrangements and keep the last origin, so a layout pass shows as a count one higher and a margin
 * or offset shows in the origin. CCounter does the same for change events.
 */
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/tests/LayoutTestCells.h"

#include <gtest/gtest.h>

namespace Orvik::Layout
{
namespace
{
using Testing::CTestCell;

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

TEST(LayoutCell, SizesKeepFixedDimensionsAndLimitsWithTheMinimumWinning)
{
    CTestCell cell(0, 0);
    EXPECT_EQ(cell.GetSize(), Core::C2DSize(0, 0));
    EXPECT_EQ(cell.GetMaxSize(), Core::C2DSize(-1, -1));
    EXPECT_EQ(cell.GetParentCell(), nullptr);
    EXPECT_FALSE(cell.IsAutoLayout());

    // A limit of -1 means none. The width is fixed at 80, capped to 50 and then raised to the
    // minimum, so it ends at 100; the height stays 0, under its maximum of 30.
    cell.SetMinSize({100, -1});
    cell.SetMaxSize({50, 30});
    cell.SetFixedWidth({80, 0});
    EXPECT_EQ(cell.GetSize(), Core::C2DSize(100, 0));
    // The width ignores the 7 and stays 100, while the free height of 40 is capped to 30.
    cell.SetSize({7, 40});
    EXPECT_EQ(cell.GetSize(), Core::C2DSize(100, 30));

    CTestCell fixed(0, 0);
    fixed.SetSize({10, 10});
    CCounter sizeChanges;
    fixed.GetSizeChangedEvent().AddListener(&sizeChanges);
    // Fixing the size at its current value changes nothing, and the later SetSize cannot move it,
    // so the listener added after the first SetSize hears nothing.
    fixed.SetFixedSize({10, 10});
    fixed.SetSize({20, 20});
    EXPECT_EQ(fixed.GetSize(), Core::C2DSize(10, 10));
    EXPECT_EQ(sizeChanges.count, 0);
}

TEST(LayoutCell, ScalingMultipliesAndHidingReachesTheDescendants)
{
    // The child is declared before the parent so that it outlives it; the 0 passed to AddCell
    // leaves it owned by the test.
    CTestCell child(10, 10);
    CGroupLayoutCell parent(0, 0, 0, 0, 0, kLayoutRow);
    parent.AddCell(&child, CLayoutOptions(), 0);
    parent.SetScaling(1.5);
    child.SetScaling(2.0);
    EXPECT_DOUBLE_EQ(child.GetEffectiveScaling(), 3.0);
    parent.SetDisplayed(false);
    // Hiding the parent leaves the child's own flag alone; only the effective state takes in the
    // ancestors.
    EXPECT_TRUE(child.IsDisplayed());
    EXPECT_FALSE(child.IsEffectivelyDisplayed());
}

TEST(LayoutCell, EventsSwitchedOffNotifyOnceAndOnlyForARealChange)
{
    CTestCell cell(0, 0);
    CCounter sizeChanges;
    cell.GetSizeChangedEvent().AddListener(&sizeChanges);
    // SetEventsEnabled returns the previous state, hence true here and false when events come back
    // on.
    EXPECT_TRUE(cell.SetEventsEnabled(false));
    cell.SetSize({5, 5});
    cell.SetSize({6, 6});
    EXPECT_FALSE(cell.SetEventsEnabled(true));
    EXPECT_EQ(sizeChanges.count, 1);

    // The size goes from 6 to 9 and back to 6 while events are off. It ends where it began, so
    // switching them on adds no notification.
    cell.SetEventsEnabled(false);
    cell.SetSize({9, 9});
    cell.SetSize({6, 6});
    cell.SetEventsEnabled(true);
    EXPECT_EQ(sizeChanges.count, 1);
}

// A row laying out one child, which counts its arrangements from 0.
struct CLaidOutRow
{
    CLaidOutRow()
    {
        root.AddCell(child, CLayoutOptions(), 1);
        root.SetAutoLayout(true, true);
        // Arrangements made while the row is set up must not count in the tests.
        child->arranged = 0;
    }
    CGroupLayoutCell root{0, 0, 0, 0, 0, kLayoutRow};
    // Added with 1, the leaf belongs to root, so nothing here deletes it.
    CTestCell* const child = new CTestCell(10, 10);
};

TEST(LayoutCell, OneLayoutPerOutermostEndUpdateAndAnUnmatchedEndChangesNothing)
{
    CLaidOutRow row;
    CGroupLayoutCell& root = row.root;
    CTestCell* const child = row.child;

    root.BeginUpdate();
    root.BeginUpdate();
    root.SetSpacing(3);
    root.SetHMargin(2);
    // This end only closes the inner batch. The outer one lays out once for both changes.
    root.EndUpdate();
    EXPECT_EQ(child->arranged, 0);
    root.EndUpdate();
    EXPECT_EQ(child->arranged, 1);
    // The margin of 2 goes into the origin handed to the leaf, not into its position.
    EXPECT_EQ(child->GetPosition(), Core::C2DPoint(0, 0));
    EXPECT_DOUBLE_EQ(child->lastOrigin.x, 2.0);

    // A stray end, as from a skin's unpaired "EndLayoutChange".
    root.EndUpdate();
    // The stray end must not upset the nesting count: the next batch still has to hold back both
    // margins until its own end.
    EXPECT_TRUE(root.IsAutoLayout());
    root.BeginUpdate();
    root.SetHMargin(4);
    root.SetVMargin(4);
    EXPECT_EQ(child->arranged, 1);
    root.EndUpdate();
    EXPECT_EQ(child->arranged, 2);
    root.SetHMargin(5);
    EXPECT_EQ(child->arranged, 3);
}

TEST(LayoutCell, AnUpdateEndedWithoutLayoutLeavesItsChangesToTheNextLayout)
{
    CLaidOutRow row;
    CGroupLayoutCell& root = row.root;
    CTestCell* const child = row.child;

    root.BeginUpdate();
    root.SetHMargin(2);
    root.EndUpdateWithoutLayout();
    EXPECT_EQ(child->arranged, 0);
    EXPECT_TRUE(root.IsAutoLayout());
    // This change is made outside a batch, so it lays out at once and brings in the margin of 2
    // left waiting above.
    root.SetVMargin(1);
    EXPECT_EQ(child->arranged, 1);
    EXPECT_DOUBLE_EQ(child->lastOrigin.x, 2.0);

    // Inside an outer batch the outer end lays out; a stray end changes
    // nothing.
    root.BeginUpdate();
    root.BeginUpdate();
    root.SetHMargin(3);
    root.EndUpdateWithoutLayout();
    root.EndUpdate();
    EXPECT_EQ(child->arranged, 2);
    root.EndUpdateWithoutLayout();
    EXPECT_TRUE(root.IsAutoLayout());
    root.SetHMargin(4);
    EXPECT_EQ(child->arranged, 3);

    // A batch begun with automatic layout off ends with it off.
    root.SetAutoLayout(false, false);
    root.BeginUpdate();
    root.EndUpdateWithoutLayout();
    EXPECT_FALSE(root.IsAutoLayout());
}

TEST(LayoutCell, OptionsNotifyEffectiveChangesAndTheFirstExplicitPosition)
{
    CLayoutOptions options;
    CCounter changes;
    options.GetChangedEvent().AddListener(&changes);
    // 0 is already the position's value, but setting it explicitly for the first time counts as a
    // change; repeating it does not.
    options.SetHPosition(0);
    options.SetHPosition(0);
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(options.IsHPositionSet());
    // These three calls leave the effective values as they were, so the count stays at 1.
    options.SetFlex(0.0f);
    options.SetRelativeWidth(-1.0f);
    options.SetHAlign(Core::Align::kHCenter);
    EXPECT_EQ(changes.count, 1);
    options.SetFlex(0.1f);
    // The float 0.1f widened to double differs from the double 0.1, so the expected value has to
    // take the same route.
    EXPECT_EQ(options.Flex(), static_cast<double>(0.1f));
    EXPECT_EQ(changes.count, 2);

    const CLayoutOptions copy(options);
    EXPECT_TRUE(copy.IsHPositionSet());
    EXPECT_EQ(copy.GetFlex(), 0.1f);
}

TEST(LayoutCell, AnOffsetWaitsForAutoLayoutAndThenMovesTheChildren)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto* const child = new CTestCell(10, 10);
    root.AddCell(child, CLayoutOptions(), 1);
    // One layout is done by hand while automatic layout is off, so the offset set next changes a
    // tree that already has its places.
    root.LayoutAt({0.0, 0.0});
    child->arranged = 0;
    root.SetOffset({7, 3});
    EXPECT_EQ(child->arranged, 0);
    // The offset was only recorded so far. Switching automatic layout on arranges the leaf once,
    // with its origin moved from (0, 0) to (7, 3).
    root.SetAutoLayout(true, true);
    EXPECT_EQ(child->arranged, 1);
    EXPECT_DOUBLE_EQ(child->lastOrigin.x, 7.0);
    EXPECT_DOUBLE_EQ(child->lastOrigin.y, 3.0);
}
} // namespace
} // namespace Orvik::Layout
