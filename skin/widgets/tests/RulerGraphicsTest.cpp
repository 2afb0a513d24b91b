#include "skin/widgets/CGUIRuler.h"
#include "skin/widgets/tests/CRecordingSurface.h"

#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Objects::CParamInfo;
using Objects::kParamTypeReal;

// Labels of a parameter from 10 to 20: every text starts with "1", so all
// have the same bearing and their device positions differ by their offsets.
class RulerTest : public ::testing::Test
{
protected:
    explicit RulerTest(double defaultValue = 10.0) : info(kParamTypeReal, 10, 20, defaultValue), ruler(&info)
    {
    }

    struct Label
    {
        double x;
        double y;
        std::string text;
    };

    std::vector<Label> Draw(int width, int height)
    {
        ruler.GetRulerGraphics().SetSize({width, height});
        CRecordingSurface surface(width, height);
        ruler.GetGraphics().Draw(surface);
        std::vector<Label> labels;
        for (const CPrimitive& primitive : surface.primitives)
        {
            if (primitive.kind == 'T')
            {
                labels.push_back({primitive.points[0].x, primitive.points[0].y, primitive.text});
            }
        }
        return labels;
    }

    // Each label's offset from the first along the axis.
    static std::vector<double> Offsets(const std::vector<Label>& labels, bool vertical)
    {
        std::vector<double> out;
        for (const Label& label : labels)
        {
            out.push_back(vertical ? label.y - labels[0].y : label.x - labels[0].x);
        }
        return out;
    }

    static std::vector<std::string> Texts(const std::vector<Label>& labels)
    {
        std::vector<std::string> out;
        for (const Label& label : labels)
        {
            out.push_back(label.text);
        }
        return out;
    }

    CParamInfo info;
    CGUIRuler ruler;
};

TEST_F(RulerTest, HorizontalLabelsStartAtTheirPositions)
{
    ruler.GetConfig().SetPositionsCount(5);
    ruler.GetRulerGraphics().SetCentered(false);
    const std::vector<Label> labels = Draw(200, 20);
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"10.00", "12.50", "15.00", "17.50", "20.00"}));
    EXPECT_EQ(Offsets(labels, false), (std::vector<double>{0, 50, 100, 149, 199}));
}

TEST_F(RulerTest, CentredLabelsMoveLeftByHalfTheirWidth)
{
    ruler.GetConfig().SetPositionsCount(5);
    ruler.GetRulerGraphics().SetCentered(false);
    const std::vector<Label> left = Draw(200, 20);
    ruler.GetRulerGraphics().SetCentered(true);
    const std::vector<Label> centred = Draw(200, 20);
    ASSERT_EQ(centred.size(), left.size());
    const double shift = left[0].x - centred[0].x;
    EXPECT_GT(shift, 5.0);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(left[i].x - centred[i].x, shift) << i;
    }
}

TEST_F(RulerTest, VerticalLabelsGrowUpwardsFromBelowTheStrip)
{
    ruler.GetConfig().SetPositionsCount(3);
    ruler.GetRulerGraphics().SetOrientation(CGUIRulerGraphics::kVertical);
    ruler.GetRulerGraphics().SetCentered(false);
    const std::vector<Label> labels = Draw(40, 100);
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"10.00", "15.00", "20.00"}));
    // Top edges at 100, 50 and 1.
    EXPECT_EQ(Offsets(labels, true), (std::vector<double>{0, -50, -99}));
    ruler.GetRulerGraphics().SetCentered(true);
    const std::vector<Label> centred = Draw(40, 100);
    ASSERT_EQ(centred.size(), 3u);
    EXPECT_LT(centred[0].y, labels[0].y) << "raised by half the text height";
    EXPECT_EQ(Offsets(centred, true), Offsets(labels, true));
}

class RulerFromTheMiddleTest : public RulerTest
{
protected:
    RulerFromTheMiddleTest() : RulerTest(15.0) {}
};

TEST_F(RulerFromTheMiddleTest, LabelsTheOriginFirstThenUpwardsThenDownwards)
{
    ruler.GetConfig().SetPositionsCount(5);
    EXPECT_EQ(Texts(Draw(200, 20)), (std::vector<std::string>{"15.00", "17.50", "20.00", "12.50", "10.00"}));
}

// Labels closer than their own length are thinned to every second, third...
// position, evenly, so that none touches the next.
TEST_F(RulerTest, PositionsCloserThanALabelAreThinnedEvenly)
{
    ruler.GetRulerGraphics().SetCentered(false);
    ruler.GetConfig().SetPositionsCount(5);
    EXPECT_EQ(Texts(Draw(100, 20)), (std::vector<std::string>{"10.00", "15.00", "20.00"}));
    ruler.GetConfig().SetPositionsCount(9);
    EXPECT_EQ(Texts(Draw(200, 20)), (std::vector<std::string>{"10.00", "12.50", "15.00", "17.50", "20.00"}));
}

// A continuous axis is divided along its own length, about every 30 pixels,
// whatever the orientation.
TEST_F(RulerTest, AContinuousAxisIsDividedAlongItsLength)
{
    ruler.GetRulerGraphics().SetOrientation(CGUIRulerGraphics::kVertical);
    ruler.GetRulerGraphics().SetCentered(false);
    EXPECT_EQ(Texts(Draw(12, 121)), (std::vector<std::string>{"10.00", "12.50", "15.00", "17.50", "20.00"}));
}

TEST(RulerWithoutAxisTest, DrawsNothing)
{
    CGUIRuler ruler;
    ruler.GetRulerGraphics().SetSize({100, 20});
    CRecordingSurface surface(100, 20);
    ruler.GetGraphics().Draw(surface);
    EXPECT_TRUE(surface.primitives.empty());
}

// Whatever count a skin publishes, a ruler writes few labels quickly.
TEST_F(RulerTest, AHugeCountWritesAFewLabels)
{
    ruler.GetConfig().EnablePositionsZoom(true);
    ruler.GetConfig().SetMaxPositionsZoom(kLargestCount);
    // At the larger zoom, on a continuous axis, the offset moves the origin
    // beyond where whole steps can be told apart: that must not stall the
    // walk either.
    ruler.GetConfig().SetOffset(0.5);
    for (const auto& [positions, zoom] : {std::pair{kLargestCount, 1e9}, std::pair{-1, 1e300}})
    {
        ruler.GetConfig().SetPositionsCount(positions);
        ruler.GetConfig().SetZoom(zoom);
        for (const int orientation : {CGUIRulerGraphics::kHorizontal, CGUIRulerGraphics::kVertical})
        {
            ruler.GetRulerGraphics().SetOrientation(orientation);
            ruler.GetRulerGraphics().SetSize({150, 150});
            CRecordingSurface counted(150, 150, true);
            const std::size_t allocations =
                TestSupport::CAllocationCounter::CountDuring([&] { ruler.GetGraphics().Draw(counted); });
            // A label is at least one text line high or one digit wide.
            EXPECT_LE(counted.texts, 150 / 5 + 2) << orientation;
            // The origin beyond reach at the larger zoom leaves no label.
            EXPECT_EQ(counted.texts > 0, zoom == 1e9) << orientation;
            // Formatting and measuring a label allocates a few small blocks.
            EXPECT_LE(allocations, 16u * 152) << orientation;
        }
    }
}

// A margin far below zero stretches the strip far beyond the widget; only
// the labels near the widget are written.
TEST_F(RulerTest, AHugeNegativeMarginWritesOnlyTheLabelsNearTheWidget)
{
    for (const int margin : {-kLargestCount - 1, -kLargestCount / 2, kLargestCount})
    {
        ruler.GetRulerGraphics().SetMargin(margin);
        for (const int orientation : {CGUIRulerGraphics::kHorizontal, CGUIRulerGraphics::kVertical})
        {
            ruler.GetRulerGraphics().SetOrientation(orientation);
            ruler.GetRulerGraphics().SetSize({150, 150});
            CRecordingSurface counted(150, 150, true);
            ruler.GetGraphics().Draw(counted);
            EXPECT_LE(counted.texts, 3 * 150 + 2) << margin << " " << orientation;
        }
    }
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
