/*
 * Pins down the rules that switch filters on and off: the nonzero test treats NaN as off, and
 * entry k of the slot table holds for values strictly above k, which makes a count enable a
 * leading run of slots.
 */
#include "filters/functions/ActivationPredicates.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace Orvik::Audio::DSP::Functions;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ActivationPredicates, NonZeroIsFalseForBothZerosAndNaN)
{
    struct Case
    {
        double value;
        bool on;
    };
    // The tiny values, down to the smallest denormal, rule out a tolerance around zero.
    for (const Case& c :
         {Case{0.0, false}, Case{-0.0, false}, Case{kNaN, false}, Case{-100.0, true}, Case{1e-300, true},
          Case{-5e-324, true}, Case{std::numeric_limits<double>::infinity(), true}})
    {
        EXPECT_EQ(IsNonZero(c.value), c.on) << c.value;
    }
}

TEST(ActivationPredicates, SlotTableEntryKIsValueAboveK)
{
    for (int k = 0; k < static_cast<int>(kSlotActivationTable.size()); ++k)
    {
        const ActivationPredicate entry = kSlotActivationTable[static_cast<std::size_t>(k)];
        EXPECT_FALSE(entry(k)) << k;
        EXPECT_FALSE(entry(k - 1)) << k;
        EXPECT_TRUE(entry(k + 1e-9)) << k;
        EXPECT_TRUE(entry(k + 1)) << k;
        // Comparisons with NaN are false, so an undefined count enables no slot.
        EXPECT_FALSE(entry(kNaN)) << k;
    }
    // A count of n runs exactly the first n slots.
    for (int count = 1; count <= 5; ++count)
    {
        for (int slot = 0; slot < 5; ++slot)
        {
            EXPECT_EQ(kSlotActivationTable[static_cast<std::size_t>(slot)](count), slot < count);
        }
    }
}
} // namespace
