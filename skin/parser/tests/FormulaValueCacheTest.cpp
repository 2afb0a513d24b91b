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
    for (int i = 0; i < 100; ++i)
    {
        longText += " + 1";
    }
    cache.StartParseBound(longText.size());
    EXPECT_EQ(cache.Evaluate(longText.c_str()), 101.0);
    EXPECT_EQ(cache.Evaluate(longText.c_str()), 101.0) << "a long text is kept";
    EXPECT_FALSE(cache.IsParseBoundReached());
    EXPECT_EQ(cache.GetParsedBytes(), longText.size());
    EXPECT_EQ(cache.Evaluate("1 + 1"), std::nullopt) << "past the parse bound";
    EXPECT_TRUE(cache.IsParseBoundReached());
    EXPECT_EQ(cache.Evaluate(longText.c_str()), 101.0) << "kept texts are not parsed again";

    cache.StartParseBound(std::size_t(64) << 20);
    std::size_t parsed = 0;
    for (int i = 0; i < 40; ++i)
    {
        const std::string wide = std::string(40000, '1') + "+" + std::to_string(i);
        cache.Evaluate(wide.c_str());
        parsed += wide.size();
        ASSERT_LE(cache.GetKeptBytes(), CFormulaValueCache::kMaxKeptBytes);
    }
    EXPECT_EQ(cache.Evaluate(std::string(70000, '1').c_str()), std::nullopt)
        << "longer than a formula may be";
    EXPECT_EQ(cache.GetParsedBytes(), parsed) << "a text too long is not parsed";
}
} // namespace
} // namespace Orvik::AppEngine
