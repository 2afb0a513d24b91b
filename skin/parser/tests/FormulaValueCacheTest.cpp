/*
 * Checks a cache that turns formula texts into optional numbers, empty for a text that is no valid
 * formula. The Evaluate calls also take a build budget, which bounds the bytes of formula text
 * that may be parsed. The tests compare first and repeated lookups, watch the entry and byte
 * limits while the cache fills, and use the parsed byte count to tell a lookup from a new parse.
 */
#include "skin/parser/CFormulaValueCache.h"

#include "skin/parser/CBuildBudget.h"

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
    CBuildBudget budget;
    // The second round asks for the same five texts, so the count must stay at five: the two
    // invalid ones take an entry as well.
    for (int round = 0; round < 2; ++round)
    {
        for (const Row& row : rows)
        {
            EXPECT_EQ(cache.Evaluate(row.text, budget), row.value) << row.text << " round " << round;
        }
        EXPECT_EQ(cache.GetCount(), std::size(rows));
    }
    EXPECT_EQ(cache.Evaluate(nullptr, budget), std::nullopt);
    // NaN is unequal even to itself, so this case cannot be a row of the table.
    const std::optional<double> notANumber = cache.Evaluate("0/0", budget);
    ASSERT_TRUE(notANumber.has_value());
    EXPECT_TRUE(std::isnan(*notANumber));
}

TEST(FormulaValueCache, StaysBoundedAndRightPastItsLimits)
{
    CFormulaValueCache cache;
    CBuildBudget budget;
    const int texts = static_cast<int>(CFormulaValueCache::kMaxEntries) + 10;
    for (int i = 0; i < texts; ++i)
    {
        ASSERT_EQ(cache.Evaluate((std::to_string(i) + " + 0.5").c_str(), budget), i + 0.5);
        ASSERT_LE(cache.GetCount(), CFormulaValueCache::kMaxEntries);
    }
    EXPECT_EQ(cache.Evaluate("0 + 0.5", budget), 0.5);

    std::size_t parsed = cache.GetParsedBytes();
    // Each text is new, so each call must add its whole length: 4002 bytes up to i = 9, then 4003.
    for (int i = 0; i < 40; ++i)
    {
        const std::string wide = std::string(4000, '1') + "+" + std::to_string(i);
        cache.Evaluate(wide.c_str(), budget);
        parsed += wide.size();
        ASSERT_LE(cache.GetKeptBytes(), CFormulaValueCache::kMaxKeptBytes);
    }
    EXPECT_EQ(cache.Evaluate(std::string(70000, '1').c_str(), budget), std::nullopt)
        << "longer than a formula may be";
    EXPECT_EQ(cache.GetParsedBytes(), parsed) << "a text too long is not parsed";
}

TEST(FormulaValueCache, TextsNotKeptCostTheirBytesFromTheBuildsBudget)
{
    std::string longText = "1";
    for (int i = 0; i < 100; ++i)
    {
        longText += " + 1";
    }
    CFormulaValueCache cache;
    CBuildBudget budget;
    // Leaves room for just the 401 bytes of longText (1 + 100 * 4), so one parse of it fits and
    // even the short "1 + 1" after it does not.
    ASSERT_TRUE(budget.TakeFormulaBytes(SkinParserLimits::kMaxFormulaBytes - longText.size()));
    EXPECT_EQ(cache.Evaluate(longText.c_str(), budget), 101.0);
    EXPECT_EQ(cache.Evaluate(longText.c_str(), budget), 101.0) << "a long text is kept";
    EXPECT_FALSE(budget.IsFormulaBoundPassed());
    EXPECT_EQ(cache.GetParsedBytes(), longText.size());
    EXPECT_EQ(cache.Evaluate("1 + 1", budget), std::nullopt) << "past the bound";
    EXPECT_TRUE(budget.IsFormulaBoundPassed());
    EXPECT_EQ(cache.Evaluate(longText.c_str(), budget), 101.0) << "kept texts are not parsed again";
}
} // namespace
} // namespace Orvik::AppEngine
