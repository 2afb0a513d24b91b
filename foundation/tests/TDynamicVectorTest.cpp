/*
 * Exercises the growable array along three lines: the capacity it picks for a requested count, the
 * fate of its elements when storage is reallocated, and what a copy takes over. The growth tests
 * make a run of SetSize calls on one vector, so each result depends on the capacity left by the
 * call before. The element tests repeat such calls with different copy policies and with the base
 * that copies nothing. The copy tests then change or reassign one vector and look at the other to
 * show that no storage is shared.
 */
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TEqualOperatorCopier.h"
#include "foundation/core/TMemoryCopier.h"
#include "foundation/core/TNCDynamicVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Orvik::Core::CCharString;
using Orvik::Core::CStepGrowthStrategy;
using Orvik::Core::TDynamicVector;
using Orvik::Core::TEqualOperatorCopier;
using Orvik::Core::TMemoryCopier;
using Orvik::Core::TNCDynamicVector;

using IntVector = TDynamicVector<int, CStepGrowthStrategy, TMemoryCopier>;
using StringVector = TDynamicVector<CCharString, CStepGrowthStrategy, TEqualOperatorCopier>;

TEST(DynamicVectorGrowth, StepRuleExamples)
{
    // One SetSize call and the capacity expected after it. The steps of a sequence share a vector:
    // in the first, 5 with shrinking allowed keeps capacity 6, as only one slot is spare, while 4
    // leaves two spare, more than the step, and reallocates to 4.
    struct SStep
    {
        int count;
        bool allowShrink;
        int expectedCapacity;
    };
    // From capacity 4 with the step of 1.
    const std::vector<std::vector<SStep>> sequences = {
        {{5, false, 5}, {6, false, 6}, {5, true, 6}, {4, true, 4}},
        {{2, true, 2}},
        {{3, true, 4}, {2, false, 4}},
        {{0, true, 0}},
        {{0, false, 4}},
    };
    for (const std::vector<SStep>& sequence : sequences)
    {
        // A null source gives four elements with nothing to copy from, and a fresh vector per
        // sequence restores the starting capacity.
        IntVector vector(4, nullptr);
        for (const SStep& step : sequence)
        {
            vector.SetSize(step.count, step.allowShrink);
            EXPECT_EQ(vector.GetCount(), step.count);
            EXPECT_EQ(vector.GetCapacity(), step.expectedCapacity) << "count " << step.count;
            // The data pointer is null exactly when the capacity is 0, so both directions are
            // compared.
            EXPECT_EQ(vector.GetData() == nullptr, step.expectedCapacity == 0);
        }
    }
}

TEST(DynamicVectorGrowth, LargerStepsGrowAhead)
{
    IntVector vector;
    // With a step of 8, count 1 reserves 8 and count 9 reserves 16. Going down, count 8 leaves 8
    // spare slots, which is not more than the step, so 16 stays; count 7 leaves 9 and shrinks to
    // exactly 7.
    vector.SetStep(8);
    vector.SetSize(1, false);
    EXPECT_EQ(vector.GetCapacity(), 8);
    vector.SetSize(9, false);
    EXPECT_EQ(vector.GetCapacity(), 16);
    vector.SetSize(8, true);
    EXPECT_EQ(vector.GetCapacity(), 16);
    vector.SetSize(7, true);
    EXPECT_EQ(vector.GetCapacity(), 7);
}

TEST(DynamicVectorElements, ReallocationKeepsTheElementsByTheCopyPolicy)
{
    const int values[] = {1, 2, 3};
    IntVector numbers(3, values);
    numbers.SetSize(5, false);
    numbers.GetData()[3] = 4;
    numbers.GetData()[4] = 5;
    // Three spare slots exceed the default step of 1, so this reallocates to a smaller block and
    // only the first two elements may be copied.
    numbers.SetSize(2, true);
    EXPECT_EQ(numbers.GetCapacity(), 2);
    EXPECT_EQ(std::vector<int>(numbers.GetData(), numbers.GetData() + 2), (std::vector<int>{1, 2}));

    StringVector strings(2, nullptr);
    strings.GetData()[0] = "first";
    strings.GetData()[1] = "second";
    strings.SetSize(3, false);
    strings.GetData()[2] = "third";
    EXPECT_STREQ(strings.GetData()[0].GetCString(), "first");
    EXPECT_STREQ(strings.GetData()[1].GetCString(), "second");

    const char* names[] = {"wav", "flac"};
    // The elements are bare pointers, so growing from 2 to 10 copies addresses and not the texts
    // they point to.
    TDynamicVector<const char*, CStepGrowthStrategy, TEqualOperatorCopier> pointers(2, names);
    pointers.SetSize(10, false);
    EXPECT_STREQ(pointers.GetData()[1], "flac");
}

TEST(DynamicVectorElements, TheNonCopyingBaseDropsElementsOnReallocation)
{
    TNCDynamicVector<CCharString, CStepGrowthStrategy> vector(2);
    vector.GetData()[0] = "dropped";
    // The count equals the capacity, so nothing is reallocated and the string survives. The next
    // call needs more room and loses it.
    vector.SetSize(2, true);
    EXPECT_STREQ(vector.GetData()[0].GetCString(), "dropped");
    vector.SetSize(5, false);
    EXPECT_EQ(vector.GetCapacity(), 5);
    // Index 0 is included on purpose: the new block holds freshly constructed strings, even where
    // an old element stood.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(vector.GetData()[i].GetCount(), 0) << i;
    }
}

TEST(DynamicVectorCopies, CopiesHaveTheirOwnStorageAndStepOne)
{
    StringVector original(3, nullptr);
    original.SetStep(10);
    original.GetData()[0] = "a";
    original.GetData()[2] = "c";
    StringVector copy(original);
    // The step is not copied: the original has 10, the copy starts again at 1.
    EXPECT_EQ(copy.GetStep(), 1);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetCapacity(), 3);
    EXPECT_NE(copy.GetData(), original.GetData());
    original.GetData()[0] = "changed";
    EXPECT_STREQ(copy.GetData()[0].GetCString(), "a");
    EXPECT_STREQ(copy.GetData()[2].GetCString(), "c");

    // Starting larger than the source shows that assignment also brings the capacity down from 8
    // to 3.
    StringVector assigned(8, nullptr);
    assigned = copy;
    EXPECT_EQ(assigned.GetCount(), 3);
    EXPECT_EQ(assigned.GetCapacity(), 3);
    EXPECT_STREQ(assigned.GetData()[2].GetCString(), "c");
    // Self-assignment must not release the storage before reading from it, or "a" would be lost.
    assigned = assigned;
    EXPECT_STREQ(assigned.GetData()[0].GetCString(), "a");

    IntVector empty;
    IntVector emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetCount(), 0);
    EXPECT_EQ(emptyCopy.GetData(), nullptr);
}
} // namespace
