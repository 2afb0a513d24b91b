/*
 * Checks a gradient that blends two colours through hue, saturation and value, read as bytes or as
 * doubles from 0 to 1. A table covers the bytes: each row sets both ends, asks for the colour at x
 * and compares it exactly. A separate test covers the doubles, including the default ends and an x
 * outside the range.
 */
#include "skin/widgets/CHSVColorGradient.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace Orvik::Core
{
// Stands in CColor's own namespace because GoogleTest finds it by argument-dependent lookup. The
// int casts make channels print as numbers even if their type is a character type.
void PrintTo(const CColor& color, std::ostream* out)
{
    *out << "(" << int(color.red) << ", " << int(color.green) << ", " << int(color.blue) << ")";
}
} // namespace Orvik::Core

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
using Core::CColor;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct GradientCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    CColor low;
    CColor high;
    double x;
    CColor expected;
};

// On the hue scale used below, which has six steps around the circle, red is 0, yellow 1, green 2,
// cyan 3, blue 4 and magenta 5.
const CColor kBlack(0, 0, 0);
const CColor kWhite(255, 255, 255);
const CColor kRed(255, 0, 0);
const CColor kGreen(0, 255, 0);
const CColor kBlue(0, 0, 255);
const CColor kMagenta(255, 0, 255);
const CColor kYellow(255, 255, 0);
const CColor kCyan(0, 255, 255);

class HSVColorGradientBytes : public ::testing::TestWithParam<GradientCase>
{
};

TEST_P(HSVColorGradientBytes, GivesTheColourAtX)
{
    const GradientCase& c = GetParam();
    CHSVColorGradient gradient;
    gradient.SetLowColor(c.low);
    gradient.SetHighColor(c.high);
    // A colour no row expects, so a gradient that leaves its output unwritten fails.
    CColor color(1, 2, 3);
    gradient.GetColorBytes(c.x, color);
    EXPECT_EQ(color, c.expected);
}

// Channels are truncated, not rounded. In GreyEndTakesHueZero, value 191.5 gives green 191, and
// red and blue are 191.5 * (1 - 0.5) = 95.75, so 95.
INSTANTIATE_TEST_SUITE_P(
    Table, HSVColorGradientBytes,
    ::testing::Values(GradientCase{"BlackAtZero", kBlack, kWhite, 0.0, kBlack},
                      GradientCase{"WhiteAtOne", kBlack, kWhite, 1.0, kWhite},
                      // 127.5 is truncated.
                      GradientCase{"GreyHalfway", kBlack, kWhite, 0.5, CColor(127, 127, 127)},
                      // Hue 0 to hue 4 passes hue 2 at full saturation and value.
                      GradientCase{"RedToBlueIsGreenHalfway", kRed, kBlue, 0.5, kGreen},
                      // Hue 5 to hue 1 does not wrap around red: it passes hue 3.
                      GradientCase{"MagentaToYellowPassesCyan", kMagenta, kYellow, 0.5, kCyan},
                      // Out of range, x is limited to the ends; NaN is the low end.
                      GradientCase{"BelowZeroIsLow", kRed, kBlue, -3.0, kRed},
                      GradientCase{"AboveOneIsHigh", kRed, kBlue, 2.0, kBlue},
                      GradientCase{"InfinityIsHigh", kRed, kBlue, kInfinity, kBlue},
                      GradientCase{"MinusInfinityIsLow", kRed, kBlue, -kInfinity, kRed},
                      GradientCase{"NaNIsLow", kRed, kBlue, kNaN, kRed},
                      // A grey end takes hue 0: from (hue 0, s 0, v 128) to blue, the
                      // middle is hue 2, s 0.5, v 191.5.
                      GradientCase{"GreyEndTakesHueZero", CColor(128, 128, 128), kBlue, 0.5,
                                   CColor(95, 191, 95)},
                      GradientCase{"GreyEndIsItself", kBlue, CColor(77, 77, 77), 1.0, CColor(77, 77, 77)}),
    [](const ::testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

TEST(HSVColorGradientDoubles, ScalesTheValueToOne)
{
    CHSVColorGradient gradient;
    CRGBDoubles color;
    // No ends are set yet: the default high end must be white.
    gradient.GetColorDoubles(1.0, color);
    EXPECT_DOUBLE_EQ(color.red, 1.0);
    EXPECT_DOUBLE_EQ(color.green, 1.0);
    EXPECT_DOUBLE_EQ(color.blue, 1.0);

    gradient.SetLowColor(kRed);
    gradient.SetHighColor(kBlue);
    // One x inside the range, one NaN and one too large; none may push a channel outside 0 to 1.
    for (const double x : {0.25, kNaN, 7.0})
    {
        gradient.GetColorDoubles(x, color);
        for (const double channel : {color.red, color.green, color.blue})
        {
            EXPECT_GE(channel, 0.0) << x;
            EXPECT_LE(channel, 1.0) << x;
        }
    }
    // A quarter of the way from hue 0 to hue 4 is hue 1, full yellow. Asked again because the loop
    // left the colour for x = 7.
    gradient.GetColorDoubles(0.25, color);
    EXPECT_DOUBLE_EQ(color.red, 1.0);
    EXPECT_DOUBLE_EQ(color.green, 1.0);
    EXPECT_DOUBLE_EQ(color.blue, 0.0);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets
