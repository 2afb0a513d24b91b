/*
 * Checks the stored form of a model state: which lists it writes, how it reads them back, and
 * which streams it refuses. Most tests build a state or write a stream by hand, read it into
 * another state and compare the two, often through a text description that covers all eight lists.
 * A complete stream replaces the lists its version covers, while a partial one changes only what
 * it contains. The last group feeds damaged streams to a filled state and expects a failed read to
 * leave it as it was.
 */
#include "skin/parser/skinmodel/CModelState.h"
#include "skin/parser/tests/ModelStateTestSupport.h"

#include "datamodel/objects/GenericPropertyValueWrapper.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/TStdContainerDeSerializer.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvik::AppEngine::CModelState;
using Orvik::AppEngine::Testing::CRecordingInitFactory;
using Orvik::AppEngine::Testing::CWriterOf;
using Orvik::AppEngine::Testing::NamesOf;
using Orvik::Containers::CNamedAttributes;
using Orvik::DataModel::Objects::GenericPropertyValueWrapper;
using Orvik::Math::CConstantBinaryFunction;
using Orvik::Math::CConstantFunction;
using Orvik::Math::IFunction;
using Orvik::Serialization::CMemDataObject;
using Orvik::Serialization::CPartialReadStream;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::IReadDataStream;
using Orvik::Serialization::IWriteDataStream;
using Orvik::Serialization::kXmlAttributes;
using Orvik::TestSupport::CAllocationCounter;

// A reader made of a function, for looking into written streams.
class CReaderOf : public virtual Orvik::Serialization::IDeSerialize
{
public:
    explicit CReaderOf(std::function<bool(const IReadDataStream&)> read) : m_read(std::move(read)) {}
    bool DeSerialize(const IReadDataStream& stream) override { return m_read(stream); }

private:
    std::function<bool(const IReadDataStream&)> m_read;
};

// One entry in every list: eleven strings (the last under s10), nested
// states holding one parameter each.
CModelState MakeFullState()
{
    CModelState state;
    // Eleven entries are needed to reach an element name with two digits, p10. The names start at
    // 100 so that they are equally long and sorting by bytes keeps the numeric order: "param109"
    // comes before "param110", whereas "param9" would come after "param10".
    for (int index = 0; index <= 10; ++index)
    {
        state.GetParams().emplace_back("param" + std::to_string(100 + index), index / 10.0);
    }
    CModelState::Curve& curve = state.GetCurves().emplace_back();
    curve.name = "shape";
    // Nothing here deletes the function, so the entry has to take it over.
    curve.SetValue(new CConstantFunction(2.0));
    CModelState::Surface& surface = state.GetSurfaces().emplace_back();
    surface.name = "field";
    surface.SetValue(new CConstantBinaryFunction(3.0));
    for (int index = 0; index <= 10; ++index)
    {
        state.GetStrings().emplace_back("text" + std::to_string(100 + index),
                                        "value " + std::to_string(index));
    }
    state.GetCollectionCounts().emplace_back("list.count", 3);
    CModelState::Property& property = state.GetProperties().emplace_back();
    property.name = "response";
    const CConstantFunction four(4.0);
    property.SetValue(new GenericPropertyValueWrapper<IFunction>(&four));
    CModelState::Nested& group = state.GetGroups().emplace_back();
    group.name = "bank";
    group.value.GetParams().emplace_back("level", 0.25);
    CModelState::Nested& meta = state.GetMeta().emplace_back();
    meta.name = "gain.meta";
    meta.value.GetParams().emplace_back("locked", 1.0);
    return state;
}

// What a state holds, as text, for comparing round trips.
std::string Describe(CModelState& state)
{
    std::string text;
    for (const auto& entry : state.GetParams())
    {
        text += "param " + entry.name + "=" + std::to_string(entry.value) + "\n";
    }
    for (const auto& entry : state.GetCurves())
    {
        // Functions are compared by their value at 0. That is enough for the full state, whose
        // functions are constants: 2 for the curve, 3 for the surface and 4 for the property. A
        // missing function becomes the word "null", so a value lost on the way shows up as a
        // difference in the text.
        text += "curve " + entry.name + "=" +
                (entry.GetValue() ? std::to_string(entry.GetValue()->Evaluate(0.0)) : "null") + "\n";
    }
    for (const auto& entry : state.GetSurfaces())
    {
        text += "surface " + entry.name + "=" +
                (entry.GetValue() ? std::to_string(entry.GetValue()->Evaluate(0.0, 0.0)) : "null") + "\n";
    }
    for (const auto& entry : state.GetStrings())
    {
        text += "string " + entry.name + "=" + entry.value + "\n";
    }
    for (const auto& entry : state.GetCollectionCounts())
    {
        text += "count " + entry.name + "=" + std::to_string(entry.value) + "\n";
    }
    for (const auto& entry : state.GetProperties())
    {
        // The cast also gives null for a value of another class, so a property that came back with
        // the wrong type is described as "null" and fails the comparison.
        const auto* value = dynamic_cast<const GenericPropertyValueWrapper<IFunction>*>(entry.GetValue());
        text +=
            "property " + entry.name + "=" +
            (value && value->GetFunction() ? std::to_string(value->GetFunction()->Evaluate(0.0)) : "null") +
            "\n";
    }
    for (auto& entry : state.GetGroups())
    {
        // Nested states are described by the same function. The braces mark where one ends, so an
        // entry that moved from a nested state to the outer one changes the text.
        text += "group " + entry.name + " {\n" + Describe(entry.value) + "}\n";
    }
    for (auto& entry : state.GetMeta())
    {
        text += "meta " + entry.name + " {\n" + Describe(entry.value) + "}\n";
    }
    return text;
}

TEST(ModelStateFormatTest, EmptyStateWritesOnlyTheVersion)
{
    CModelState state;
    CMemDataObject stream;
    ASSERT_TRUE(state.Serialize(stream));
    int version = 0;
    EXPECT_TRUE(stream.ReadInt("version", version));
    EXPECT_EQ(version, 5);
    // The state is compared with a stream that holds the version and nothing else. Both go through
    // XML text, where an extra value or an empty list element would show.
    CMemDataObject expected;
    expected.WriteInt("version", 5);
    CXmlDataObject written("state", kXmlAttributes);
    CXmlDataObject wanted("state", kXmlAttributes);
    stream.WriteValues(written);
    expected.WriteValues(wanted);
    char* left = nullptr;
    char* right = nullptr;
    written.ToText(left);
    wanted.ToText(right);
    // ToText hands over an array that the caller has to free, hence the array form of unique_ptr.
    const std::unique_ptr<char[]> l(left), r(right);
    EXPECT_STREQ(left, right);
}

TEST(ModelStateFormatTest, OneParameterIsACountedListOfNameAndValue)
{
    CModelState state;
    state.GetParams().emplace_back("gain", 0.5);
    CXmlDataObject stream("state", kXmlAttributes);
    ASSERT_TRUE(state.Serialize(stream));
    char* text = nullptr;
    stream.ToText(text);
    const std::unique_ptr<char[]> owned(text);
    // The pattern stops right after 0.5, before the closing quote, so it does not depend on how
    // many digits follow.
    EXPECT_NE(std::string(text).find(R"(<state version="5"><params pCount="1"><p0 name="gain" value="0.5)"),
              std::string::npos)
        << text;
    // An empty list must leave no element at all, not one with a count of 0.
    for (const char* absent :
         {"curves", "surfaces", "strings", "collectionCounts", "properties", "groups", "meta"})
    {
        EXPECT_EQ(std::string(text).find(absent), std::string::npos) << absent;
    }
}

TEST(ModelStateFormatTest, EveryListRoundTripsThroughMemoryAndXml)
{
    CModelState state = MakeFullState();
    // Taken before the first write, so that a Serialize that changed its own state would be
    // noticed too.
    const std::string expected = Describe(state);

    CMemDataObject memory;
    ASSERT_TRUE(state.Serialize(memory));
    CModelState fromMemory;
    ASSERT_TRUE(fromMemory.DeSerialize(memory));
    EXPECT_EQ(Describe(fromMemory), expected);

    CXmlDataObject xml("state", kXmlAttributes);
    ASSERT_TRUE(state.Serialize(xml));
    char* text = nullptr;
    xml.ToText(text);
    const std::unique_ptr<char[]> owned(text);
    // The eleventh entry has the value 10 / 10.0, which is written as "1", and the index in its
    // element name has no leading zero.
    EXPECT_NE(std::string(text).find("<p10 name=\"param110\" value=\"1\"/>"), std::string::npos);
    EXPECT_NE(std::string(text).find("<s10 name=\"text110\""), std::string::npos);
    // A second object is filled from the text alone, so nothing but the text can carry values over
    // to the state read from it.
    CXmlDataObject parsed("state", kXmlAttributes);
    ASSERT_TRUE(parsed.Parse(text));
    CModelState fromXml;
    ASSERT_TRUE(fromXml.DeSerialize(parsed));
    EXPECT_EQ(Describe(fromXml), expected);
}

// A version reads the lists it introduced and the earlier ones; the lists
// it does not cover keep what the target held. A missing version is 0.
TEST(ModelStateFormatTest, VersionsReadTheListsTheyCover)
{
    // A version below 0 means that the stream gets none at all; the other rows write theirs. The
    // names in the second column are labels for the has() checks below, not names of stream
    // elements.
    struct Row
    {
        int version;
        std::vector<std::string> replaced;
    };
    const Row rows[] = {
        {-1, {"params", "curves", "surfaces", "strings"}},
        {0, {"params", "curves", "surfaces", "strings"}},
        {1, {"params", "curves", "surfaces", "strings"}},
        {2, {"params", "curves", "surfaces", "strings", "counts"}},
        {3, {"params", "curves", "surfaces", "strings", "counts", "properties"}},
        {4, {"params", "curves", "surfaces", "strings", "counts", "properties", "groups"}},
        {5, {"params", "curves", "surfaces", "strings", "counts", "properties", "groups", "meta"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.version);
        CModelState source = MakeFullState();
        CMemDataObject stream;
        ASSERT_TRUE(source.Serialize(stream));
        // The source always writes version 5 and all eight lists. Only the number is changed here,
        // so the lists that an older version does not cover are present in the stream and must
        // still be ignored.
        stream.RemoveValue("version");
        if (row.version >= 0)
        {
            stream.WriteInt("version", row.version);
        }
        CModelState target;
        // Each list starts with one entry called "old", a name the full state does not use. After
        // the read, the first entry tells whether the list was replaced: with version 2 the counts
        // start with "list.count", while the properties still start with "old".
        target.GetParams().emplace_back("old", 9.0);
        target.GetCurves().emplace_back().name = "old";
        target.GetSurfaces().emplace_back().name = "old";
        target.GetStrings().emplace_back("old", "x");
        target.GetCollectionCounts().emplace_back("old", 9);
        target.GetProperties().emplace_back().name = "old";
        target.GetGroups().emplace_back().name = "old";
        target.GetMeta().emplace_back().name = "old";
        ASSERT_TRUE(target.DeSerialize(stream));
        const auto has = [&](const std::string& list)
        { return std::find(row.replaced.begin(), row.replaced.end(), list) != row.replaced.end(); };
        // Comparing two booleans checks both directions: a covered list must have lost its old
        // entry, and one not covered must have kept it.
        EXPECT_EQ(target.GetParams()[0].name == "old", !has("params"));
        EXPECT_EQ(target.GetCurves()[0].name == "old", !has("curves"));
        EXPECT_EQ(target.GetSurfaces()[0].name == "old", !has("surfaces"));
        EXPECT_EQ(target.GetStrings()[0].name == "old", !has("strings"));
        EXPECT_EQ(target.GetCollectionCounts()[0].name == "old", !has("counts"));
        EXPECT_EQ(target.GetProperties()[0].name == "old", !has("properties"));
        EXPECT_EQ(target.GetGroups()[0].name == "old", !has("groups"));
        EXPECT_EQ(target.GetMeta()[0].name == "old", !has("meta"));
    }
}

TEST(ModelStateFormatTest, MissingListsEmptyOnACompleteStreamAndStayOnAPartialOne)
{
    for (const bool partial : {false, true})
    {
        SCOPED_TRACE(partial);
        CMemDataObject stream;
        stream.WriteInt("version", 5);
        // Marks the stream itself as partial, where other tests wrap a stream in
        // CPartialReadStream. The state takes the mark over, as the last check of the loop shows.
        stream.SetFlag(partial);
        CModelState state = MakeFullState();
        ASSERT_TRUE(state.DeSerialize(stream));
        // The same stream without lists means two things: on a complete stream the lists are
        // empty, on a partial one nothing was said about them. The first and the last list are
        // checked.
        EXPECT_EQ(state.GetParams().empty(), !partial);
        EXPECT_EQ(state.GetMeta().empty(), !partial);
        EXPECT_EQ(state.IsPartial(), partial);
    }
}

TEST(ModelStateFormatTest, EntriesAreMatchedByPositionAndSurplusOnesRemoved)
{
    CModelState state;
    for (const char* name : {"a", "b", "c", "d", "e"})
    {
        state.GetParams().emplace_back(name, 1.0);
    }
    const CWriterOf params(
        [](IWriteDataStream& list)
        {
            const CWriterOf zeta(
                [](IWriteDataStream& entry)
                { return entry.WriteString("name", "Zeta") && entry.WriteDouble("value", 2.0); });
            const CWriterOf alpha(
                [](IWriteDataStream& entry)
                { return entry.WriteString("name", "alpha") && entry.WriteDouble("value", 3.0); });
            // The entries are written against the sorted order, alpha first, so the order expected
            // below can only come from sorting after the read. With a count of 2, the old entries
            // "c", "d" and "e" are removed.
            return list.WriteInt("pCount", 2) && list.WriteObject("p0", alpha) &&
                   list.WriteObject("p1", zeta);
        });
    CMemDataObject stream;
    stream.WriteInt("version", 5);
    stream.WriteObject("params", params);
    ASSERT_TRUE(state.DeSerialize(stream));
    // Read in place over "a" and "b", then sorted: upper case first.
    EXPECT_EQ(NamesOf(state.GetParams()), (std::vector<std::string>{"Zeta", "alpha"}));
    // The value has to move along with its name when the entries are sorted.
    EXPECT_EQ(state.GetParams()[0].value, 2.0);
}

// On a partial stream a missing entry keeps its values, also when it is new,
// and the read succeeds.
TEST(ModelStateFormatTest, PartialStreamAppendsMissingEntriesAsMade)
{
    CModelState state;
    state.GetParams().emplace_back("a", 1.0);
    const CWriterOf params(
        [](IWriteDataStream& list)
        {
            const CWriterOf last([](IWriteDataStream& entry) { return entry.WriteDouble("value", 3.0); });
            // Three entries are announced but only the last is there, and it has a value without a
            // name. Position 0 therefore keeps "a" with 1.0, position 1 is a new entry left as
            // made, and position 2 is a new one with 3.0 and an empty name.
            return list.WriteInt("pCount", 3) && list.WriteObject("p2", last);
        });
    CMemDataObject stream;
    stream.WriteObject("params", params);
    ASSERT_TRUE(state.DeSerialize(CPartialReadStream(stream)));
    ASSERT_EQ(state.GetParams().size(), 3u);
    // Sorted after the read: the two empty names come before "a", which moves from position 0 to
    // 2.
    EXPECT_EQ(NamesOf(state.GetParams()), (std::vector<std::string>{"", "", "a"}));
    EXPECT_EQ(state.GetParams()[2].value, 1.0);
    // The sum makes the check independent of which unnamed entry comes first: one holds 3.0, the
    // other the 0 it was made with.
    EXPECT_EQ(state.GetParams()[0].value + state.GetParams()[1].value, 3.0);
}

TEST(ModelStateFormatTest, SortingComparesUnsignedBytesAndIsStable)
{
    CModelState state;
    for (const char* name : {"a[0].count", "alpha", "a.count", "Zeta", "\xC3\xA9", "b", "b"})
    {
        // Each value is the position at which its entry was added, so the two entries called "b"
        // get 5 and 6 and can be told apart after sorting.
        state.GetCollectionCounts().emplace_back(name, static_cast<int>(state.GetCollectionCounts().size()));
    }
    state.SortEntries();
    // The last name starts with byte 0xC3, which is negative as a signed char and would then come
    // first. Between "a.count", "a[0].count" and "alpha" the second byte decides: 0x2E, 0x5B,
    // 0x6C.
    EXPECT_EQ(NamesOf(state.GetCollectionCounts()),
              (std::vector<std::string>{"Zeta", "a.count", "a[0].count", "alpha", "b", "b", "\xC3\xA9"}));
    EXPECT_EQ(state.GetCollectionCounts()[4].value, 5);
    EXPECT_EQ(state.GetCollectionCounts()[5].value, 6);
}

TEST(ModelStateFormatTest, CopiesShareTypedValuesUntilOneIsReplaced)
{
    CModelState state = MakeFullState();
    CModelState copy(state);
    // Equal pointers mean that the copy shares the curve's value object. Nested states are really
    // copied, as the change to the level below shows: the original keeps 0.25.
    EXPECT_EQ(copy.GetCurves()[0].GetValue(), state.GetCurves()[0].GetValue());
    EXPECT_EQ(copy.GetGroups()[0].value.GetParams()[0].value, 0.25);
    copy.GetGroups()[0].value.GetParams()[0].value = 0.75;
    EXPECT_EQ(state.GetGroups()[0].value.GetParams()[0].value, 0.25);
    // SetValue exchanges the object for this entry only, so the original goes on using the shared
    // one, with the value 2.0.
    copy.GetCurves()[0].SetValue(new CConstantFunction(5.0));
    EXPECT_EQ(state.GetCurves()[0].GetValue()->Evaluate(0.0), 2.0);
}

TEST(ModelStateFormatTest, NullTypedValueIsWrittenAsNullAndReadBackNull)
{
    CModelState state;
    state.GetCurves().emplace_back().name = "empty";
    CMemDataObject stream;
    ASSERT_TRUE(state.Serialize(stream));
    CModelState read;
    // The target starts with a value, so the null at the end must come from the stream and not
    // from an entry that never had one.
    read.GetCurves().emplace_back().SetValue(new CConstantFunction(1.0));
    ASSERT_TRUE(read.DeSerialize(stream));
    ASSERT_EQ(read.GetCurves().size(), 1u);
    EXPECT_EQ(read.GetCurves()[0].name, "empty");
    EXPECT_EQ(read.GetCurves()[0].GetValue(), nullptr);
}

// Reading a curve of the class already held never changes the object that
// copies of the state share.
TEST(ModelStateFormatTest, ReadingDoesNotChangeSharedValueObjects)
{
    CModelState state = MakeFullState();
    CModelState copy(state);
    CModelState other = MakeFullState();
    // The same class as the curve held by the target, so the reader could be tempted to load 7.0
    // into the existing object. The copy, which shares that object, would then change from 2.0 to
    // 7.0.
    other.GetCurves()[0].SetValue(new CConstantFunction(7.0));
    CMemDataObject stream;
    ASSERT_TRUE(other.Serialize(stream));
    ASSERT_TRUE(state.DeSerialize(stream));
    EXPECT_EQ(state.GetCurves()[0].GetValue()->Evaluate(0.0), 7.0);
    EXPECT_EQ(copy.GetCurves()[0].GetValue()->Evaluate(0.0), 2.0);
}

TEST(ModelStateFormatTest, NewPropertyAndNestedEntriesGetTheFactory)
{
    CRecordingInitFactory factory;
    CModelState source = MakeFullState();
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CModelState state(&factory);
    ASSERT_TRUE(state.DeSerialize(stream));
    EXPECT_NE(state.GetProperties()[0].GetValueInit(), nullptr);
    EXPECT_EQ(state.GetGroups()[0].value.GetCustomPropertyInitFactory(), &factory);
    EXPECT_EQ(state.GetMeta()[0].value.GetCustomPropertyInitFactory(), &factory);
    // Reading makes the initializers but does not connect them; that is left to storing or
    // restoring objects, so the state does not count them as done yet.
    EXPECT_EQ(factory.record.connected, 0);
    EXPECT_FALSE(state.AreInitsDone());
}

TEST(ModelStateFormatTest, ContextComesFromTheStream)
{
    CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", "Preset");
    // The context is attached to the stream from outside and is not one of its values; the state
    // picks it up while reading.
    CMemDataObject stream(&context);
    stream.WriteInt("version", 5);
    CModelState state;
    ASSERT_TRUE(state.DeSerialize(stream));
    EXPECT_STREQ(state.GetContext().GetValue("ApplicativeContext"), "Preset");
}

// Hostile or damaged streams: the read fails before it makes entries for a
// count, and the state keeps everything it held.
class ModelStateHostileStreamTest : public testing::Test
{
protected:
    ModelStateHostileStreamTest() : state(MakeFullState()), before(Describe(state)) {}

    // Expects a failed read without any effect. The whole description is compared, so even a list
    // that was read correctly before the damaged one must not have been taken over.
    void ExpectRefused(const CMemDataObject& stream)
    {
        EXPECT_FALSE(state.DeSerialize(stream));
        EXPECT_EQ(Describe(state), before);
    }

    // Must stay declared before the description, because members are initialised in this order and
    // the description is made from the state.
    CModelState state;
    std::string before;
};

TEST_F(ModelStateHostileStreamTest, CountsBeyondTheLimitOrTheStreamAllocateNothing)
{
    // The stream holds a single entry, so every count here is wrong. The first four are negative
    // or above the limit; the limit itself and 3 are allowed as numbers, but entry s1 is missing.
    for (const int count : {INT_MAX, INT_MIN, -1, Orvik::Serialization::kMaxContainerCount + 1,
                            Orvik::Serialization::kMaxContainerCount, 3})
    {
        SCOPED_TRACE(count);
        const CWriterOf strings(
            [count](IWriteDataStream& list)
            {
                const CWriterOf entry(
                    [](IWriteDataStream& item)
                    { return item.WriteString("name", "x") && item.WriteString("value", "y"); });
                return list.WriteInt("sCount", count) && list.WriteObject("s0", entry);
            });
        CMemDataObject stream;
        stream.WriteInt("version", 5);
        stream.WriteObject("strings", strings);
        // The number counts the failed read and the description made for the comparison, so the
        // bound leaves some room for both. Making entries for one of the huge counts would go far
        // beyond it.
        const std::size_t allocations = CAllocationCounter::CountDuring([&] { ExpectRefused(stream); });
        EXPECT_LT(allocations, 200u);
    }
}

TEST_F(ModelStateHostileStreamTest, HugeCountOnAPartialStreamKeepsTheListLength)
{
    // On a partial stream this count is no error: the read succeeds, but no entries are made for
    // it and the list keeps its eleven.
    const CWriterOf params([](IWriteDataStream& list) { return list.WriteInt("pCount", INT_MAX); });
    CMemDataObject stream;
    stream.WriteObject("params", params);
    const std::size_t size = state.GetParams().size();
    const std::size_t allocations =
        CAllocationCounter::CountDuring([&] { EXPECT_TRUE(state.DeSerialize(CPartialReadStream(stream))); });
    EXPECT_LT(allocations, 200u);
    EXPECT_EQ(state.GetParams().size(), size);
}

TEST_F(ModelStateHostileStreamTest, MissingEntryFailsTheWholeRead)
{
    const CWriterOf params(
        [](IWriteDataStream& list)
        {
            const CWriterOf entry(
                [](IWriteDataStream& item)
                { return item.WriteString("name", "x") && item.WriteDouble("value", 1.0); });
            // Entry p1 is left out although p2 follows. A partial stream may have such a gap, but
            // on a complete one it fails the read.
            return list.WriteInt("pCount", 3) && list.WriteObject("p0", entry) &&
                   list.WriteObject("p2", entry);
        });
    CMemDataObject stream;
    stream.WriteInt("version", 5);
    stream.WriteObject("params", params);
    ExpectRefused(stream);
}

TEST_F(ModelStateHostileStreamTest, EntryWithoutValueFailsTheWholeRead)
{
    const CWriterOf params(
        [](IWriteDataStream& list)
        {
            // The name is there and only the value is missing, so an entry counts as read only
            // when both are found.
            const CWriterOf entry([](IWriteDataStream& item) { return item.WriteString("name", "x"); });
            return list.WriteInt("pCount", 1) && list.WriteObject("p0", entry);
        });
    CMemDataObject stream;
    stream.WriteInt("version", 5);
    stream.WriteObject("params", params);
    ExpectRefused(stream);
}

TEST_F(ModelStateHostileStreamTest, UnknownClassOfATypedValueFailsTheWholeRead)
{
    const CWriterOf curves(
        [](IWriteDataStream& list)
        {
            const CWriterOf record(
                [](IWriteDataStream& value)
                {
                    // The record says that a value follows and names its class by an id no object
                    // can be made for. Leaving the value null would lose data unnoticed, so the
                    // read has to fail.
                    return value.WriteBool("isNull", false) &&
                           value.WriteString("type", "{00000000-0000-0000-0000-0000000000AB}");
                });
            const CWriterOf entry(
                [&record](IWriteDataStream& item)
                { return item.WriteString("name", "shape") && item.WriteObject("value", record); });
            return list.WriteInt("cCount", 1) && list.WriteObject("c0", entry);
        });
    CMemDataObject stream;
    stream.WriteInt("version", 5);
    stream.WriteObject("curves", curves);
    ExpectRefused(stream);
}

// Groups nested far deeper than a data object nests its elements.
TEST_F(ModelStateHostileStreamTest, DeepNestingIsRefused)
{
    // Writes a state whose groups hold one state inside the other. The function object refers to
    // itself to call itself again, which works because the calls are made while it is in scope.
    // With depth 2 the result is groups, g0, value, groups, g0, value, and the innermost state
    // holds just its version.
    std::function<bool(IWriteDataStream&, int)> nest = [&nest](IWriteDataStream& stream, int depth) -> bool
    {
        bool result = stream.WriteInt("version", 5);
        if (depth > 0)
        {
            const CWriterOf groups(
                [&nest, depth](IWriteDataStream& list)
                {
                    const CWriterOf entry(
                        [&nest, depth](IWriteDataStream& item)
                        {
                            const CWriterOf nested([&nest, depth](IWriteDataStream& inner)
                                                   { return nest(inner, depth - 1); });
                            return item.WriteString("name", "g") && item.WriteObject("value", nested);
                        });
                    return list.WriteInt("gCount", 1) && list.WriteObject("g0", entry);
                });
            // The write stands before the && so that it is carried out even if writing the version
            // failed.
            result = stream.WriteObject("groups", groups) && result;
        }
        return result;
    };
    CMemDataObject deep;
    // Each level adds three elements, groups, g0 and value, so 500 levels nest 1500 deep. Writing
    // them succeeds; it is the read that must refuse.
    ASSERT_TRUE(nest(deep, 500));
    ExpectRefused(deep);

    CMemDataObject shallow;
    // Twenty levels, 60 elements deep, must still be accepted, which shows that the refusal above
    // comes from the depth and not from the way the stream is built.
    ASSERT_TRUE(nest(shallow, 20));
    EXPECT_TRUE(state.DeSerialize(shallow));
}
} // namespace
