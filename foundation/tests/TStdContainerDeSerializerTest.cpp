/*
 * Tests storing a list as a count and numbered items, and reading it back into a list that may
 * already have elements. Most tests build a stream by hand, with gaps or a wrong count, and
 * compare both the result and the list left behind. The partial flag of the stream decides the
 * outcome: a complete stream fails at the first thing missing, a partial one keeps or prepares the
 * element instead. Counts far beyond the items present are also tried, with the number of
 * allocations measured to show that a count alone reserves nothing.
 */
#include "foundation/serialization/TStdContainerDeSerializer.h"

#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/TStdContainerSerializer.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Serialization;

using IntList = std::list<int>;

// A stream holding "itemCount" (when given) and the items of the given indexes.
CMemDataObject MakeStream(std::optional<int> count, const std::vector<std::pair<int, int>>& items,
                          bool partial)
{
    // The indexes are written as given, so a gap can be made: the pair {1, 5} alone stores 5 as
    // "item1" and no "item0". Without a count, "itemCount" is left out altogether.
    CMemDataObject stream;
    stream.SetFlag(partial);
    if (count)
    {
        stream.WriteInt("itemCount", *count);
    }
    for (const auto& [index, value] : items)
    {
        stream.WriteInt(("item" + std::to_string(index)).c_str(), value);
    }
    return stream;
}

TEST(ContainerSerialization, WritesACountedSequence)
{
    const IntList list = {4, 5};
    CMemDataObject stream;
    EXPECT_TRUE(TStdContainerSerializer<IntList>(list, "item").Serialize(stream));
    int count = 0;
    int second = 0;
    EXPECT_TRUE(stream.ReadInt("itemCount", count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(stream.ReadInt("item1", second));
    EXPECT_EQ(second, 5);

    // The target starts longer than the stored list, so equality also requires that the third
    // element is removed.
    IntList back = {9, 9, 9};
    TStdContainerDeSerializer<int> reader(back, "item");
    EXPECT_FALSE(reader.WasVisited());
    EXPECT_TRUE(reader.DeSerialize(stream));
    EXPECT_TRUE(reader.WasVisited());
    EXPECT_EQ(back, list);
}

TEST(ContainerSerialization, MissingItemsFollowThePartialFlag)
{
    // Each row gives the stream's contents, the expected return value and the list expected
    // afterwards. A failed read is not undone, so the list is checked in those rows too.
    const struct
    {
        std::optional<int> count;
        std::vector<std::pair<int, int>> items;
        bool partial;
        bool result;
        IntList after;
    } rows[] = {
        // Complete streams: everything must be there.
        {std::nullopt, {{0, 1}}, false, false, {7, 8}},
        {3, {{0, 1}, {1, 2}, {2, 3}}, false, true, {1, 2, 3}},
        {1, {{0, 1}}, false, true, {1}},
        {0, {}, false, true, {}},
        {3, {{0, 1}, {2, 3}}, false, false, {1, 8}},
        {4, {{0, 1}, {1, 2}, {3, 4}}, false, false, {1, 2}},
        // Partial streams: what is missing keeps its value or is made empty.
        {std::nullopt, {{1, 5}}, true, true, {7, 5}},
        {3, {{1, 5}}, true, true, {7, 5, 0}},
        {1, {}, true, true, {7}},
    };
    int index = 0;
    for (const auto& row : rows)
    {
        // Counting rows from 0, row 4 reads 1, finds no "item1" and stops, leaving {1, 8} though
        // "item2" exists. Row 5 reads two items and fails at the third, and no half-read element
        // stays in the list. Row 7 is partial: 7 is kept, 5 is read and the added third element
        // becomes 0. Row 8 cuts the list to its count of 1.
        IntList list = {7, 8};
        const CMemDataObject stream = MakeStream(row.count, row.items, row.partial);
        EXPECT_EQ(TStdContainerDeSerializer<int>(list, "item").DeSerialize(stream), row.result)
            << "row " << index;
        EXPECT_EQ(list, row.after) << "row " << index;
        ++index;
    }
}

TEST(ContainerSerialization, NewElementsArePreparedBeforeTheyAreRead)
{
    IntList list;
    const CMemDataObject stream = MakeStream(3, {{1, 5}}, true);
    // The list starts empty, so all three elements are new and set to -1 first; only index 1 has a
    // stored value that replaces it.
    TStdContainerDeSerializer<int> reader(list, "item", [](int& element) { element = -1; });
    EXPECT_TRUE(reader.DeSerialize(stream));
    EXPECT_EQ(list, (IntList{-1, 5, -1}));
}

TEST(ContainerSerialization, OwnedTextsKeepNullStrings)
{
    std::list<const char*> names = {"a", nullptr, ""};
    CMemDataObject stream;
    EXPECT_TRUE(TStdContainerSerializer<std::list<const char*>>(names, "id").Serialize(stream));
    // The elements own their texts, so the result doesn't depend on the source strings. A null and
    // an empty string must come back as different values.
    std::list<std::unique_ptr<char[]>> back;
    EXPECT_TRUE(TStdContainerDeSerializer<std::unique_ptr<char[]>>(back, "id").DeSerialize(stream));
    ASSERT_EQ(back.size(), 3u);
    auto element = back.begin();
    EXPECT_STREQ(element->get(), "a");
    EXPECT_EQ((++element)->get(), nullptr);
    EXPECT_STREQ((++element)->get(), "");
}

// Counts that no stream can satisfy: a complete stream fails after the items it
// has; a partial stream does not believe a count beyond the cap.
TEST(ContainerSerialization, HostileCountsFailQuicklyWithoutAllocating)
{
    // The values cover both ends of the int range and the nearest ones outside the accepted
    // counts: one above the cap and -1.
    for (int count : {INT_MAX, kMaxContainerCount + 1, -1, INT_MIN})
    {
        for (bool partial : {false, true})
        {
            // With "item0" holding 1, a partial stream falls back to the present size and gives
            // {1, 8}. A complete stream fails before reading an item and leaves {7, 8}.
            IntList list = {7, 8};
            const CMemDataObject stream = MakeStream(count, {{0, 1}}, partial);
            bool result = true;
            // The list and the stream are built beforehand, so only allocations made by the read
            // itself are counted.
            const std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
                [&] { result = TStdContainerDeSerializer<int>(list, "item").DeSerialize(stream); });
            EXPECT_LT(allocations, 8u) << count;
            EXPECT_EQ(result, partial) << count;
            // Not believed: read as a missing count.
            EXPECT_EQ(list, partial ? (IntList{1, 8}) : (IntList{7, 8})) << count;
        }
    }
    // Within the cap, a complete stream stops at its first missing item.
    IntList list;
    // The count equals the cap and is accepted, so the read goes on to the items: it stores 1 and
    // 2, then fails at "item2". Fewer than 16 allocations show that elements are added one by one
    // and not reserved for the whole count.
    const CMemDataObject stream = MakeStream(kMaxContainerCount, {{0, 1}, {1, 2}}, false);
    bool result = true;
    const std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&] { result = TStdContainerDeSerializer<int>(list, "item").DeSerialize(stream); });
    EXPECT_FALSE(result);
    EXPECT_LT(allocations, 16u);
    EXPECT_EQ(list, (IntList{1, 2}));
}
} // namespace
