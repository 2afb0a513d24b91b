#include "skin/parser/CFormulaValueCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
TEST(FormulaValueCache, AKeptValueIsTheFormulasOwnInvalidOnesIncluded)
{
    struct Row
    {
        const char* text;
        std::optional<double> value;
    };
    const Row rows[] = {
        {"1 + 2", 3.0},        {"8 + 37 * (3 - 1)", 82.0}, {"1/0", std::numeric_limits<double>::infinity()},
        {"2*(", std::nullopt}, {"", std::nullopt},
    };
    CFormulaValueCache cache;
    for (int round = 0; round < 2; ++round)
    {
        for (const Row& row : rows)
        {
            EXPECT_EQ(cache.Evaluate(row.text), row.value) << row.text << " round " << round;
        }
        EXPECT_EQ(cache.GetCount(), std::size(rows));
    }
    EXPECT_EQ(cache.Evaluate(nullptr), std::nullopt);
    const std::optional<double> notANumber = cache.Evaluate("0/0");
    ASSERT_TRUE(notANumber.has_value());
    EXPECT_TRUE(std::isnan(*notANumber));
}

TEST(FormulaValueCache, StaysBoundedAndRightPastItsLimits)
{
    CFormulaValueCache cache;
    const int texts = static_cast<int>(CFormulaValueCache::kMaxEntries) + 10;
    for (int i = 0; i < texts; ++i)
    {
        ASSERT_EQ(cache.Evaluate((std::to_string(i) + " + 0.5").c_str()), i + 0.5);
        ASSERT_LE(cache.GetCount(), CFormulaValueCache::kMaxEntries);
    }
    EXPECT_EQ(cache.Evaluate("0 + 0.5"), 0.5);

    std::string longText = "1";
    while (longText.size() <= CFormulaValueCache::kMaxTextBytes)
    {
        longText += " + 1";
    }
    const double ones = static_cast<double>((longText.size() + 3) / 4);
    const std::size_t before = cache.GetCount();
    EXPECT_EQ(cache.Evaluate(longText.c_str()), ones);
    EXPECT_EQ(cache.Evaluate(longText.c_str()), ones);
    EXPECT_EQ(cache.GetCount(), before) << "a long text is not kept";
}
} // namespace
} // namespace Orvik::AppEngine
