/*
 * Exercises a MIDI routing table: adding and removing connections, cloning, and reading stored
 * tables back. The tests mostly build a table, change it and compare the whole list through List,
 * so that order counts as well as content. The storing tests fill a memory data object, either
 * from a real table or by hand through CConnectionsWriter and WriteRecords, and pass it to
 * DeSerialize. Input that is refused must return false and leave the earlier connections in place.
 */
#include "dsp/CMIDIRoutingTable.h"

#include "foundation/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvik::Audio::MIDI::CMIDIRoutingTable;
using Orvik::Serialization::CMemDataObject;
using Orvik::Serialization::IWriteDataStream;
using Connection = CMIDIRoutingTable::MIDIConnection;

// Copies the connections into a vector, so that one comparison covers count, order and every
// field.
std::vector<Connection> List(const CMIDIRoutingTable& table)
{
    return {table.GetConnections().begin(), table.GetConnections().end()};
}

TEST(MIDIRoutingTable, AddingKeepsAllChannelsAndSingleChannelsApartAndTheListSorted)
{
    CMIDIRoutingTable table;
    EXPECT_TRUE(table.AddConnection({0, 2, 1, 0, 0}));
    // An exact duplicate is refused, and so is a negative value, here in the second and in the
    // last field.
    EXPECT_FALSE(table.AddConnection({0, 2, 1, 0, 0}));
    EXPECT_FALSE(table.AddConnection({0, -1, 1, 0, 0}));
    EXPECT_FALSE(table.AddConnection({0, 2, 1, 0, -3}));

    // The last value is the channel, 0 standing for all of them. Adding channel 5 replaces the
    // matching entry for all channels, channel 7 then joins it, and adding 0 again replaces both
    // single channels with one entry.
    EXPECT_TRUE(table.AddConnection({0, 2, 1, 0, 5}));
    EXPECT_EQ(List(table), (std::vector<Connection>{{0, 2, 1, 0, 5}}));
    EXPECT_TRUE(table.AddConnection({0, 2, 1, 0, 7}));
    EXPECT_TRUE(table.AddConnection({0, 2, 1, 0, 0}));
    EXPECT_EQ(List(table), (std::vector<Connection>{{0, 2, 1, 0, 0}}));

    EXPECT_TRUE(table.AddConnection({1, 0, 0, 3, 0}));
    // Added last but listed first: entries are ordered by value, {0, 1, ...} before {0, 2, ...}
    // before {1, ...}, not by time of adding.
    EXPECT_TRUE(table.AddConnection({0, 1, 1, 0, 0}));
    EXPECT_EQ(List(table), (std::vector<Connection>{{0, 1, 1, 0, 0}, {0, 2, 1, 0, 0}, {1, 0, 0, 3, 0}}));
}

TEST(MIDIRoutingTable, RemovingByPatternTakesEveryMatch)
{
    CMIDIRoutingTable table;
    table.AddConnection({0, 1, 1, 0, 0});
    table.AddConnection({0, 2, 1, 0, 3});
    table.AddConnection({0, 2, 1, 1, 0});
    table.AddConnection({1, 0, 0, 3, 0});
    // In a pattern -1 matches any value, and channel 0 matches every channel: this takes both {0,
    // 1, 1, 0, 0} and {0, 2, 1, 0, 3}. The repeated call finds nothing left and returns false.
    EXPECT_TRUE(table.RemoveConnections({-1, -1, 1, 0, 0}));
    EXPECT_FALSE(table.RemoveConnections({-1, -1, 1, 0, 0}));
    EXPECT_EQ(List(table), (std::vector<Connection>{{0, 2, 1, 1, 0}, {1, 0, 0, 3, 0}}));
    // The reverse does not hold: a pattern for channel 4 leaves an entry stored for all channels
    // alone.
    EXPECT_FALSE(table.RemoveConnections({0, 2, 1, 1, 4}));
    EXPECT_TRUE(table.RemoveConnections({1, 0, -1, -1, 0}));
    EXPECT_EQ(List(table), (std::vector<Connection>{{0, 2, 1, 1, 0}}));
}

TEST(MIDIRoutingTable, ACloneIsEqualAndIndependent)
{
    CMIDIRoutingTable table;
    table.AddConnection({0, 2, 1, 0, 0});
    // Clone hands back a raw pointer to a new table, so the unique_ptr takes over deleting it.
    const std::unique_ptr<CMIDIRoutingTable> clone(table.Clone());
    EXPECT_TRUE(clone->IsEqual(table));
    EXPECT_TRUE(clone->AddConnection({0, 3, 1, 0, 0}));
    EXPECT_EQ(table.GetConnections().size(), 1u);
    EXPECT_FALSE(clone->IsEqual(table));
    EXPECT_STREQ(table.GetTypeId(), "{8AEA2701-2745-4DF5-A676-A38410DC2723}");
}

// Writes an object "connections" with the given body.
struct CConnectionsWriter : public Orvik::Serialization::ISerialize
{
    explicit CConnectionsWriter(std::function<void(IWriteDataStream&)> body) : body(std::move(body)) {}
    bool Serialize(IWriteDataStream& stream) const override
    {
        // The body reports no failure, so the writer returns true whatever was written.
        body(stream);
        return true;
    }
    std::function<void(IWriteDataStream&)> body;
};

// The count is passed apart from the records so that the two can disagree: a count of 3 with one
// record writes cCount 3 but only c0.
void WriteRecords(IWriteDataStream& stream, int count, const std::vector<Connection>& records)
{
    stream.WriteInt("cCount", count);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        stream.WriteObject(("c" + std::to_string(i)).c_str(), records[i]);
    }
}

TEST(MIDIRoutingTable, AStoredTableReadsBackEqualAndACountShortensTheList)
{
    CMIDIRoutingTable table;
    table.AddConnection({0, 2, 1, 0, 4});
    table.AddConnection({1, 0, 0, 3, 0});
    CMemDataObject stored;
    EXPECT_TRUE(table.Serialize(stored));
    CMIDIRoutingTable read;
    // An entry that the stored table lacks; the two tables can only end up equal if reading
    // replaces the list instead of adding to it.
    read.AddConnection({0, 0, 1, 0, 0});
    ASSERT_TRUE(read.DeSerialize(stored));
    EXPECT_TRUE(read.IsEqual(table));

    CMIDIRoutingTable three;
    three.AddConnection({0, 0, 1, 0, 0});
    three.AddConnection({0, 1, 1, 0, 0});
    three.AddConnection({0, 2, 1, 0, 0});
    CMemDataObject one;
    one.WriteObject("connections", CConnectionsWriter(
                                       [](IWriteDataStream& s) {
                                           WriteRecords(s, 1, {{0, 5, 1, 1, 0}});
                                       }));
    ASSERT_TRUE(three.DeSerialize(one));
    EXPECT_EQ(List(three), (std::vector<Connection>{{0, 5, 1, 1, 0}}));
}

TEST(MIDIRoutingTable, AMalformedStoredTableLeavesTheTableUnchanged)
{
    struct SCase
    {
        const char* name;
        // Passed to SetFlag. A flagged stream may lack values, so these cases show that a bad
        // count is refused even then.
        bool partial;
        std::function<void(IWriteDataStream&)> body;
    };
    const Connection valid{0, 2, 1, 0, 4};
    const SCase cases[] = {
        {"no count", false, [&](IWriteDataStream& s) { s.WriteObject("c0", valid); }},
        {"negative count", false, [&](IWriteDataStream& s) { WriteRecords(s, -1, {}); }},
        {"negative count, partial", true, [&](IWriteDataStream& s) { WriteRecords(s, -1, {}); }},
        {"huge count", false, [&](IWriteDataStream& s) { WriteRecords(s, 1 << 30, {valid}); }},
        {"huge count, partial", true, [&](IWriteDataStream& s) { WriteRecords(s, 1 << 30, {valid}); }},
        {"count beyond the records", false, [&](IWriteDataStream& s) { WriteRecords(s, 3, {valid}); }},
        {"count beyond the records, partial", true,
         [&](IWriteDataStream& s) { WriteRecords(s, 5, {valid}); }},
        {"record without a field", false,
         [&](IWriteDataStream& s)
         {
             // The count of 2 is met, but the second record holds one field only.
             WriteRecords(s, 2, {valid});
             s.WriteObject("c1",
                           CConnectionsWriter([](IWriteDataStream& r) { r.WriteInt("sourceType", 0); }));
         }},
        {"negative field", false,
         [&](IWriteDataStream& s) {
             // The first record is valid, so accepting records one at a time would already have
             // changed the table before the bad one is met.
             WriteRecords(s, 2, {valid, {0, -4, 1, 0, 0}});
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMemDataObject data;
        data.WriteObject("connections", CConnectionsWriter(c.body));
        data.SetFlag(c.partial);
        CMIDIRoutingTable target;
        // Differs from all the stored records, so a partly applied read would show in the list.
        target.AddConnection({0, 7, 1, 2, 0});
        EXPECT_FALSE(target.DeSerialize(data));
        EXPECT_EQ(List(target), (std::vector<Connection>{{0, 7, 1, 2, 0}}));
    }
    // Without the flag, a stream that lacks the whole "connections" object is an error.
    CMemDataObject none;
    CMIDIRoutingTable target;
    EXPECT_FALSE(target.DeSerialize(none));
}

TEST(MIDIRoutingTable, APartialStreamKeepsWhatItDoesNotHold)
{
    CMIDIRoutingTable target;
    target.AddConnection({0, 1, 1, 0, 0});
    target.AddConnection({0, 2, 1, 0, 0});
    CMemDataObject empty;
    // With the flag set the same missing object is accepted, and both connections stay.
    empty.SetFlag(true);
    EXPECT_TRUE(target.DeSerialize(empty));
    EXPECT_EQ(target.GetConnections().size(), 2u);
}
} // namespace
