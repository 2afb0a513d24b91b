/*
 * Checks how a box made of up to nine pictures lays them out and when it counts as transparent.
 * Parts are numbered row by row from the top left, so 0, 2, 6 and 8 are corners, 4 is the centre
 * and the rest are edges. Pictures fix the thickness of the outer rows and columns, and the middle
 * takes what remains.
 */
#include "skin/widgets/CGUIImageGroupBox.h"

#include "skin/widgets/tests/TestImages.h"

#include "gui/tests/GuiTestFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
class ImageGroupBoxTest : public GUI::Testing::GuiTest
{
protected:
    // Corners of 10 x 10 and edges 10 pixels thick on the given parts.
    void Give(std::initializer_list<int> parts)
    {
        for (const int part : parts)
            box.GetBoxGraphics().SetPartImage(part, SolidPicture(10, 10, 0xFF808080u), nullptr);
    }

    CGUIImageGroupBox box;
};

TEST_F(ImageGroupBoxTest, CornersKeepTheirSizeEdgesAndCentreFillTheRest)
{
    Give({0, 1, 2, 3, 4, 5, 6, 7, 8});
    box.SetSize({100, 50});
    const CImageGroupBoxGraphics& graphics = box.GetBoxGraphics();
    // Rectangles are x, y, width, height. The middle column is 100 - 10 - 10 = 80 wide and the
    // middle row 50 - 10 - 10 = 30 high.
    const struct
    {
        int part;
        Core::C2DRectangle rectangle;
    } rows[] = {{0, {0, 0, 10, 10}},  {1, {10, 0, 80, 10}},  {2, {90, 0, 10, 10}},
                {3, {0, 10, 10, 30}}, {4, {10, 10, 80, 30}}, {5, {90, 10, 10, 30}},
                {6, {0, 40, 10, 10}}, {7, {10, 40, 80, 10}}, {8, {90, 40, 10, 10}}};
    for (const auto& row : rows)
        EXPECT_EQ(graphics.GetPartRectangle(row.part), row.rectangle) << row.part;

    // Smaller than its corners: the right corner moves over the left one.
    box.SetSize({15, 15});
    // The right corner keeps its width and starts at 15 - 10 = 5, over the left one. The middle
    // would be 15 - 20 = -5 wide and is held at 0.
    EXPECT_EQ(graphics.GetPartRectangle(2), Core::C2DRectangle(5, 0, 10, 10));
    EXPECT_EQ(graphics.GetPartRectangle(1).width, 0);
    EXPECT_EQ(graphics.GetPartRectangle(4).width, 0);
    EXPECT_FALSE(box.IsMouseSensitive());
}

TEST_F(ImageGroupBoxTest, TransparentWhereRowsOrColumnsLeaveHoles)
{
    // Missing parts don't always leave a hole: the centre alone fills the box, but a top row alone
    // leaves the space below it open, and a frame leaves its middle open.
    const struct
    {
        const char* name;
        std::initializer_list<int> parts;
        bool transparent;
    } rows[] = {{"none", {}, true},
                {"centre only", {4}, false},
                {"top row only", {0, 1, 2}, true},
                {"all nine", {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
                {"frame without centre", {0, 1, 2, 3, 5, 6, 7, 8}, true}};
    for (const auto& row : rows)
    {
        // A new box for each row, so pictures given in an earlier row can't fill a hole in this
        // one.
        CGUIImageGroupBox fresh;
        for (const int part : row.parts)
            fresh.GetBoxGraphics().SetPartImage(part, SolidPicture(10, 10, 0xFF808080u), nullptr);
        fresh.SetSize({60, 40});
        EXPECT_EQ(fresh.GetBoxGraphics().IsTransparent(), row.transparent) << row.name;
    }
    // Only the centre: it covers the whole box.
    CGUIImageGroupBox centre;
    centre.GetBoxGraphics().SetPartImage(4, SolidPicture(10, 10, 0xFF808080u), nullptr);
    centre.SetSize({60, 40});
    // With no outer pictures, the outer rows and columns take no room.
    EXPECT_EQ(centre.GetBoxGraphics().GetPartRectangle(4), Core::C2DRectangle(0, 0, 60, 40));
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
