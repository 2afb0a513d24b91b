/*
 * Checks how a table of parameter mappings is edited, copied, stored and read back, above all what
 * a read does with damaged, partial or oversized data. The stored forms are built by hand: Stored
 * opens the "map" object, lambdas wrapped in CBodyWriter fill in its lists, and WriteEntry adds
 * single entries, so claimed counts and real contents can disagree. The result is read into a
 * table, often one prefilled by Sample, and compared through Entries or IsEqual, which shows both
 * what was taken over and what was left alone.
 */
#include "hosting/actions/CParamsMappingTable.h"

#include "dsp/CMIDIRoutingTable.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvik::Audio::PluginHost::CParamsMappingTable;
using Orvik::Serialization::CMemDataObject;
using Orvik::Serialization::IReadDataStream;
using Orvik::Serialization::IWriteDataStream;
using Entry = CParamsMappingTable::PluginParamIndex;
using List = CParamsMappingTable::PluginParamIndexes;

// Turns a lambda into a serializable object, so that a test can write nested objects in place.
// Serialize returns true whatever the body did, since the body has no result of its own.
class CBodyWriter : public Orvik::Serialization::ISerialize
{
public:
    explicit CBodyWriter(std::function<void(IWriteDataStream&)> body) : m_body(std::move(body)) {}
    bool Serialize(IWriteDataStream& stream) const override
    {
        m_body(stream);
        return true;
    }

private:
    std::function<void(IWriteDataStream&)> m_body;
};

// The reading counterpart: the body hands values out through its captures. DeSerialize returns
// true even when a value was missing, so a test has to check what it captured.
class CBodyReader : public Orvik::Serialization::IDeSerialize
{
public:
    explicit CBodyReader(std::function<void(const IReadDataStream&)> body) : m_body(std::move(body)) {}
    bool DeSerialize(const IReadDataStream& stream) override
    {
        m_body(stream);
        return true;
    }

private:
    std::function<void(const IReadDataStream&)> m_body;
};

// The lambda captures the arguments by reference. That holds because the temporary CBodyWriter is
// used within the WriteObject call; keeping it for later would leave the references dangling.
void WriteEntry(IWriteDataStream& stream, const std::string& name, int plugin, int param, double min = 0.0,
                double max = 1.0)
{
    stream.WriteObject(name.c_str(), CBodyWriter(
                                         [&](IWriteDataStream& entry)
                                         {
                                             entry.WriteInt("pluginPropIndex", plugin);
                                             entry.WriteInt("paramIndex", param);
                                             entry.WriteDouble("min", min);
                                             entry.WriteDouble("max", max);
                                         }));
}

// A stored table whose "map" holds mCount and the lists that body writes.
std::unique_ptr<CMemDataObject> Stored(int lists, std::function<void(IWriteDataStream&)> body)
{
    auto stored = std::make_unique<CMemDataObject>();
    stored->WriteObject("map", CBodyWriter(
                                   [&](IWriteDataStream& map)
                                   {
                                       // The count is written as claimed, whatever number of lists
                                       // the body adds, so a test can store a negative count, one
                                       // that is too large or one with lists missing.
                                       map.WriteInt("mCount", lists);
                                       body(map);
                                   }));
    return stored;
}

// Copies the entries out in list order, so one comparison with a literal vector checks number,
// order and content together.
std::vector<Entry> Entries(const List& list)
{
    std::vector<Entry> entries;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        entries.push_back(list[i]);
    }
    return entries;
}

// The common starting state: (0, 3) and (1, 7) in list 0, and (2, 5) limited to 0.25 to 0.75 in
// list 1. Limits other than 0 and 1 let a test tell a kept value from a default.
CParamsMappingTable Sample()
{
    CParamsMappingTable table(2);
    table[0].Add(0, 3);
    table[0].Add(1, 7);
    table[1].Add(2, 5);
    table[1][0].min = 0.25;
    table[1][0].max = 0.75;
    return table;
}

TEST(ParamsMappingTable, AddSkipsAListedPairAndRemovalKeepsTheOrderOfTheRest)
{
    List list;
    list.Add(1, 2);
    list.Add(3, 4);
    list.Add(1, 2);
    EXPECT_EQ(Entries(list), (std::vector<Entry>{{1, 2}, {3, 4}}));

    // A pair listed twice comes only from stored data.
    const auto stored = Stored(1,
                               [](IWriteDataStream& map)
                               {
                                   map.WriteObject("m0", CBodyWriter(
                                                             [](IWriteDataStream& m)
                                                             {
                                                                 m.WriteInt("pCount", 4);
                                                                 WriteEntry(m, "p0", 1, 2);
                                                                 WriteEntry(m, "p1", 3, 4);
                                                                 WriteEntry(m, "p2", 1, 2);
                                                                 WriteEntry(m, "p3", 3, 5);
                                                             }));
                               });
    CParamsMappingTable table;
    ASSERT_TRUE(table.DeSerialize(*stored));
    ASSERT_EQ(table.GetCount(), 1);
    // One call takes out both p0 and p2, although p1 stands between them, so the second call finds
    // nothing and returns false.
    EXPECT_TRUE(table[0].Remove(1, 2));
    EXPECT_FALSE(table[0].Remove(1, 2));
    EXPECT_EQ(Entries(table[0]), (std::vector<Entry>{{3, 4}, {3, 5}}));
    EXPECT_TRUE(table[0].RemovePlugin(3));
    EXPECT_FALSE(table[0].RemovePlugin(3));
    EXPECT_TRUE(table[0].IsEmpty());
}

TEST(ParamsMappingTable, ACloneIsEqualAndDeep)
{
    const CParamsMappingTable table = Sample();
    const std::unique_ptr<CParamsMappingTable> clone(table.Clone());
    EXPECT_TRUE(clone->IsEqual(table));
    (*clone)[1][0].max = 0.5;
    // A single changed limit makes the tables unequal, so the comparison covers limits as well as
    // indexes. The source still holds 0.75, which it would not if the clone shared its lists.
    EXPECT_FALSE(clone->IsEqual(table));
    EXPECT_EQ(table[1][0].max, 0.75);
    // Both sides are empty, so the difference in class alone must make them unequal.
    EXPECT_FALSE(CParamsMappingTable().IsEqual(Orvik::Audio::MIDI::CMIDIRoutingTable()));
    EXPECT_STREQ(table.GetTypeId(), "{D0A22DA4-83B1-4dd4-A037-7509D066EE26}");
}

TEST(ParamsMappingTable, IsCreatedFromItsTypeAsACustomPropertyValue)
{
    using Orvik::DataModel::Objects::IDynamicPropertyValue;
    using Orvik::Runtime::TTypeIdentity;
    // The second id names the interface wanted back, and the static_cast relies on it: both have
    // to name the same type. The unique_ptr takes over the created object.
    std::unique_ptr<IDynamicPropertyValue> value(
        static_cast<IDynamicPropertyValue*>(Orvik::Runtime::CreateRegisteredObject(
            TTypeIdentity<CParamsMappingTable>::Id, TTypeIdentity<IDynamicPropertyValue>::Id)));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->IsEqual(CParamsMappingTable()));
}

TEST(ParamsMappingTable, StoresAndReadsBackEqual)
{
    const CParamsMappingTable table = Sample();
    CMemDataObject stored;
    EXPECT_TRUE(table.Serialize(stored));
    // Starts with five lists, so it can equal the two of Sample just when the read replaces the
    // list count and drops the surplus.
    CParamsMappingTable again(5);
    EXPECT_TRUE(again.DeSerialize(stored));
    EXPECT_TRUE(again.IsEqual(table));

    CMemDataObject empty;
    CParamsMappingTable().Serialize(empty);
    // Preset to a value that is not expected, so a missing "mCount" cannot pass for a stored 0.
    int count = -1;
    int lists = 0;
    CBodyReader map(
        [&](const IReadDataStream& stream)
        {
            stream.ReadInt("mCount", count);
            lists = stream.ReadInt("m0", lists) ? 1 : 0;
        });
    ASSERT_TRUE(empty.ReadObject("map", map));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lists, 0);
}

// Lists stored in the older single-entry layout and lists naming no parameter.
TEST(ParamsMappingTable, ReadsOlderSingleEntryListsAndDropsListsNamingNoParameter)
{
    struct SRow
    {
        const char* name;
        std::function<void(IWriteDataStream&)> list;
        std::vector<Entry> expected;
    };
    // The older layout has no "pCount": the two indexes stand directly in the list object and
    // become one entry with limits 0 to 1. An index of -1 names nothing, so (2, -1) gives an empty
    // list rather than an entry.
    const std::vector<SRow> rows = {
        {"older layout",
         [](IWriteDataStream& m) { m.WriteInt("pluginPropIndex", 2), m.WriteInt("paramIndex", 5); },
         {{2, 5, 0.0, 1.0}}},
        {"older layout without parameter",
         [](IWriteDataStream& m) { m.WriteInt("pluginPropIndex", 2), m.WriteInt("paramIndex", -1); },
         {}},
        {"one entry without plug-in",
         [](IWriteDataStream& m)
         {
             m.WriteInt("pCount", 1);
             WriteEntry(m, "p0", -1, 4);
         },
         {}},
        {"two entries, one without plug-in",
         [](IWriteDataStream& m)
         {
             // The entry (-1, 4) is dropped when it stands alone, as in the row before, but kept
             // here, because the dropping applies to lists of one entry.
             m.WriteInt("pCount", 2);
             WriteEntry(m, "p0", -1, 4);
             WriteEntry(m, "p1", 0, 1);
         },
         {{-1, 4}, {0, 1}}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto stored =
            Stored(1, [&](IWriteDataStream& map) { map.WriteObject("m0", CBodyWriter(row.list)); });
        CParamsMappingTable table(1);
        // An entry that no row expects, so a list the read left untouched cannot pass for an
        // emptied one.
        table[0].Add(9, 9);
        EXPECT_TRUE(table.DeSerialize(*stored));
        // A list that names nothing is emptied but stays in the table, so the list count does not
        // change.
        ASSERT_EQ(table.GetCount(), 1);
        EXPECT_EQ(Entries(table[0]), row.expected);
    }
}

// Counts beyond the bounds, or more than kMaxTotalEntries entries in all,
// refuse the read and leave the table as it was;
// limits that are not finite count as missing, others are clamped.
TEST(ParamsMappingTable, BoundsTheStoredFormAndKeepsLimitsInRange)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct SRow
    {
        const char* name;
        int lists;
        int entries;
        // Limits that are not finite become the defaults 0 and 1. Clamping the infinite pair
        // instead, min = inf and max = -inf, would give 1 and 0. The finite -0.5 and 1.5 are
        // clamped to 0 and 1.
        double min;
        double max;
        bool read;
        Entry expected;
    };
    // Rows named "most" and "too many" stand on either side of a bound. For the total, two full
    // lists (2 x kMaxEntries) are accepted and three are refused, although each list keeps to its
    // own bound, so entries have to be summed across lists.
    const std::vector<SRow> rows = {
        {"no lists", 0, 1, 0.0, 1.0, true, {}},
        {"negative list count", -1, 1, 0.0, 1.0, false, {}},
        {"most lists", CParamsMappingTable::kMaxLists, 1, 0.2, 0.8, true, {1, 2, 0.2, 0.8}},
        {"too many lists", CParamsMappingTable::kMaxLists + 1, 1, 0.0, 1.0, false, {}},
        {"most entries", 1, CParamsMappingTable::kMaxEntries, 0.0, 1.0, true, {1, 2}},
        {"too many entries", 1, CParamsMappingTable::kMaxEntries + 1, 0.0, 1.0, false, {}},
        {"negative entry count", 1, -1, 0.0, 1.0, false, {}},
        {"most entries in all", 2, CParamsMappingTable::kMaxEntries, 0.0, 1.0, true, {1, 2}},
        {"too many entries in all", 3, CParamsMappingTable::kMaxEntries, 0.0, 1.0, false, {}},
        {"NaN limits", 1, 1, nan, nan, true, {1, 2, 0.0, 1.0}},
        {"infinite limits", 1, 1, inf, -inf, true, {1, 2, 0.0, 1.0}},
        {"limits out of range", 1, 1, -0.5, 1.5, true, {1, 2, 0.0, 1.0}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto stored =
            Stored(row.lists,
                   [&](IWriteDataStream& map)
                   {
                       // At least one list is written even for a count of 0 or -1. The data is
                       // there to be read, so it is the count that must lead to an empty table or
                       // a refusal.
                       for (int l = 0; l < std::max(row.lists, 1); ++l)
                       {
                           map.WriteObject(("m" + std::to_string(l)).c_str(),
                                           CBodyWriter(
                                               [&](IWriteDataStream& m)
                                               {
                                                   m.WriteInt("pCount", row.entries);
                                                   for (int e = 0; e < std::max(row.entries, 1); ++e)
                                                   {
                                                       WriteEntry(m, "p" + std::to_string(e), 1, 2 + e,
                                                                  row.min, row.max);
                                                   }
                                               }));
                       }
                   });
        // Begins with content, so a refused read that had cleared or half filled the table would
        // show in the comparison with Sample.
        CParamsMappingTable table = Sample();
        EXPECT_EQ(table.DeSerialize(*stored), row.read);
        if (!row.read)
        {
            EXPECT_TRUE(table.IsEqual(Sample()));
            continue;
        }
        ASSERT_EQ(table.GetCount(), row.lists);
        if (row.lists > 0)
        {
            ASSERT_EQ(table[0].GetCount(), row.entries);
            EXPECT_EQ(table[row.lists - 1][0], row.expected);
            EXPECT_FALSE(std::isnan(table[0][0].min) || std::isnan(table[0][0].max));
        }
    }
}

// In a partial stream missing values keep what the table held.
TEST(ParamsMappingTable, APartialStreamKeepsWhatItDoesNotHold)
{
    // Holds the list count but no "m0", no "pCount" in "m1" and no plug-in index or maximum in
    // "p0". These gaps are filled from the same list and entry position in the table, so (2, 5,
    // 0.25, 0.75) becomes (2, 6, 0.25, 0.75).
    auto stored = Stored(2,
                         [](IWriteDataStream& map)
                         {
                             map.WriteObject(
                                 "m1", CBodyWriter(
                                           [](IWriteDataStream& m)
                                           {
                                               m.WriteObject("p0", CBodyWriter(
                                                                       [](IWriteDataStream& p)
                                                                       {
                                                                           p.WriteInt("paramIndex", 6);
                                                                           // Not a number counts as missing, and in a partial
                                                                           // stream that keeps the old 0.25; in a complete one
                                                                           // the minimum would become 0.
                                                                           p.WriteDouble("min", std::nan(""));
                                                                       }));
                                           }));
                         });
    CParamsMappingTable table = Sample();
    EXPECT_TRUE(table.DeSerialize(Orvik::Serialization::CPartialReadStream(*stored)));
    EXPECT_EQ(Entries(table[0]), Entries(Sample()[0]));
    EXPECT_EQ(Entries(table[1]), (std::vector<Entry>{{2, 6, 0.25, 0.75}}));
}
// A read that fails leaves the table as it was, and claimed counts size
// nothing: the entries are read as they come.
TEST(ParamsMappingTable, AFailedReadLeavesTheTableAndCountsSizeNothing)
{
    // List 0 is complete, while list 1 claims two entries and lacks "p1". Read in order, the
    // failure comes after good entries, and none of them may have reached the table by then.
    const auto missingIndex = Stored(2,
                                     [](IWriteDataStream& map)
                                     {
                                         map.WriteObject("m0", CBodyWriter(
                                                                   [](IWriteDataStream& m)
                                                                   {
                                                                       m.WriteInt("pCount", 1);
                                                                       WriteEntry(m, "p0", 4, 4);
                                                                   }));
                                         map.WriteObject("m1", CBodyWriter(
                                                                   [](IWriteDataStream& m)
                                                                   {
                                                                       m.WriteInt("pCount", 2);
                                                                       WriteEntry(m, "p0", 5, 5);
                                                                   }));
                                     });
    CParamsMappingTable table = Sample();
    EXPECT_FALSE(table.DeSerialize(*missingIndex));
    EXPECT_TRUE(table.IsEqual(Sample()));

    // Claims of the largest counts with no entries behind them.
    const auto claims = Stored(CParamsMappingTable::kMaxLists,
                               [](IWriteDataStream& map)
                               {
                                   for (int l = 0; l < CParamsMappingTable::kMaxLists; ++l)
                                   {
                                       map.WriteObject(("m" + std::to_string(l)).c_str(),
                                                       CBodyWriter([](IWriteDataStream& m)
                                                                   { m.WriteInt("pCount", CParamsMappingTable::kMaxEntries); }));
                                   }
                               });
    EXPECT_FALSE(table.DeSerialize(*claims));
    EXPECT_TRUE(table.IsEqual(Sample()));
    // In a partial stream missing entries are no error, so the same claims are accepted. The table
    // grows to kMaxLists lists, and lists 0 and 1 keep their entries.
    EXPECT_TRUE(table.DeSerialize(Orvik::Serialization::CPartialReadStream(*claims)));
    ASSERT_EQ(table.GetCount(), CParamsMappingTable::kMaxLists);
    EXPECT_EQ(Entries(table[0]), Entries(Sample()[0]));
    EXPECT_EQ(Entries(table[1]), Entries(Sample()[1]));
    // The total is still that of Sample, so the entries claimed for each list have created none.
    EXPECT_EQ(table.GetEntriesCount(), Sample().GetEntriesCount());
}
} // namespace
