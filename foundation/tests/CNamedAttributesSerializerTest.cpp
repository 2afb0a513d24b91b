/*
 * Checks how a set of named attributes is written to a data stream and read back. Serialized sets
 * are compared as a text dump, while streams for reading are mostly built by hand in a recording
 * stream. Reading has two modes: a complete stream replaces the target's contents, and a partial
 * one changes only what it mentions. Items are addressed by their position in name order, so the
 * partial tests depend on the sorting that the first test establishes.
 */
#include "foundation/serialization/CNamedAttributesSerializer.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CEmptyDataObject.h"
#include "foundation/serialization/CNamedAttributesDeSerializer.h"
#include "foundation/tests/CRecordingDataStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace
{
using Orvik::Containers::CNamedAttributes;
using Orvik::Containers::IConstValueIterator;
using Orvik::Serialization::CEmptyDataObject;
using Orvik::Serialization::CNamedAttributesDeSerializer;
using Orvik::Serialization::CNamedAttributesSerializer;
using Orvik::Serialization::Testing::CRecordingDataStream;
using PairMap = std::map<std::string, std::optional<std::string>>;

// Walks the name and value iterators in step, which relies on both using the same order. A null
// value becomes nullopt so that it stays distinct from an empty string. The map sorts by name, so
// comparisons ignore the order of the set itself.
PairMap Pairs(const CNamedAttributes& attributes)
{
    PairMap pairs;
    std::unique_ptr<IConstValueIterator<const char*>> names(attributes.GetNames());
    std::unique_ptr<IConstValueIterator<const char*>> values(attributes.GetValues());
    for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
    {
        const char* value = values->GetValue();
        pairs[names->GetValue()] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    return pairs;
}

// Added out of name order on purpose, so that position 0 is "a" only if items are counted by name
// and not by insertion.
CNamedAttributes Abc()
{
    CNamedAttributes attributes;
    attributes.SetAttribute("c", "3");
    attributes.SetAttribute("a", "1");
    attributes.SetAttribute("b", "2");
    return attributes;
}

TEST(NamedAttributesStoredForm, ListsItemsSortedByUnsignedBytes)
{
    CNamedAttributes attributes;
    // The first byte, 0xC3, must sort after the ASCII letters. Compared as signed chars it would
    // be negative and come first. "B" (0x42) precedes "a" (0x61) for the same bytewise reason.
    attributes.SetAttribute("\xC3\xA9t\xC3\xA9", "summer");
    attributes.SetAttribute("b", "2");
    // A null value and the empty value of "B" must stay distinguishable in the stored form.
    attributes.SetAttribute("ab", nullptr);
    attributes.SetAttribute("a", "1");
    attributes.SetAttribute("B", "");

    CRecordingDataStream stream;
    EXPECT_TRUE(CNamedAttributesSerializer(&attributes).Serialize(stream));
    EXPECT_EQ(stream.Dump(), "namedValues{"
                             "item0{name=\"B\" value=\"\"} "
                             "item1{name=\"a\" value=\"1\"} "
                             "item2{name=\"ab\" value=null} "
                             "item3{name=\"b\" value=\"2\"} "
                             "item4{name=\"\xC3\xA9t\xC3\xA9\" value=\"summer\"} "
                             "itemCount=5}");
}

TEST(NamedAttributesStoredForm, AnEmptySetWritesACountOfZero)
{
    CRecordingDataStream stream;
    const CNamedAttributes empty;
    EXPECT_TRUE(CNamedAttributesSerializer(&empty).Serialize(stream));
    EXPECT_EQ(stream.Dump(), "namedValues{itemCount=0}");
}

TEST(NamedAttributesStoredForm, ACompleteStreamReplacesEveryAttribute)
{
    CNamedAttributes source;
    source.SetAttribute("x", "10");
    source.SetAttribute("none", nullptr);
    CRecordingDataStream stream;
    ASSERT_TRUE(CNamedAttributesSerializer(&source).Serialize(stream));

    CNamedAttributes target = Abc();
    // None of the earlier a, b and c may survive, and the null value must come back as null.
    EXPECT_TRUE(CNamedAttributesDeSerializer(&target).DeSerialize(stream));
    EXPECT_EQ(Pairs(target), (PairMap{{"x", "10"}, {"none", std::nullopt}}));
}

TEST(NamedAttributesStoredForm, ACompleteStreamWithoutTheListEmptiesTheTarget)
{
    CNamedAttributes target = Abc();
    // The same empty object succeeds and keeps the target when its second argument is true, as a
    // later test shows. Here reading fails, and the old attributes are gone all the same.
    EXPECT_FALSE(CNamedAttributesDeSerializer(&target).DeSerialize(CEmptyDataObject(nullptr, false)));
    EXPECT_EQ(target.GetCount(), 0);
}

TEST(NamedAttributesStoredForm, ACompleteStreamWithAMissingItemFailsAndEmptiesTheTarget)
{
    // Only item0 exists, so a count of 2 is one too many. INT_MAX would exhaust memory or time if
    // the reader allocated for the whole count or carried on after the first missing item.
    for (const int count : {2, INT_MAX})
    {
        CRecordingDataStream stream;
        CRecordingDataStream& list = stream.Object("namedValues");
        list.WriteInt("itemCount", count);
        CRecordingDataStream& item = list.Object("item0");
        item.WriteString("name", "a");
        item.WriteString("value", "1");

        CNamedAttributes target = Abc();
        EXPECT_FALSE(CNamedAttributesDeSerializer(&target).DeSerialize(stream));
        // Even the valid item0 is not kept after the failure.
        EXPECT_EQ(target.GetCount(), 0);
    }
}

TEST(NamedAttributesStoredForm, APartialStreamWithoutTheListKeepsTheTarget)
{
    CNamedAttributes target = Abc();
    EXPECT_TRUE(CNamedAttributesDeSerializer(&target).DeSerialize(CEmptyDataObject(nullptr, true)));
    EXPECT_EQ(Pairs(target), Pairs(Abc()));
}

TEST(NamedAttributesStoredForm, APartialStreamUpdatesAttributesByTheirPositionInNameOrder)
{
    // The argument true makes the stream a partial one.
    CRecordingDataStream stream(true);
    CRecordingDataStream& list = stream.Object("namedValues");
    // In name order Abc() is a, b, c, so item1 is "b" and only its value changes. Item2 is "c",
    // which becomes "z" and keeps its value "3". No count is given, so the size stays at three.
    list.Object("item1").WriteString("value", "two");
    CRecordingDataStream& renamed = list.Object("item2");
    renamed.WriteString("name", "z");

    CNamedAttributes target = Abc();
    EXPECT_TRUE(CNamedAttributesDeSerializer(&target).DeSerialize(stream));
    EXPECT_EQ(Pairs(target), (PairMap{{"a", "1"}, {"b", "two"}, {"z", "3"}}));
}

TEST(NamedAttributesStoredForm, APartialStreamCountAddsAndDropsAttributes)
{
    CRecordingDataStream grow(true);
    CRecordingDataStream& longer = grow.Object("namedValues");
    // The target has three attributes, so a count of 5 opens positions 3 and 4. The stream
    // describes only item4, and the undescribed item3 leaves no attribute behind: the result has
    // four, not five.
    longer.WriteInt("itemCount", 5);
    CRecordingDataStream& added = longer.Object("item4");
    added.WriteString("name", "d");
    added.WriteString("value", "4");

    CNamedAttributes target = Abc();
    EXPECT_TRUE(CNamedAttributesDeSerializer(&target).DeSerialize(grow));
    EXPECT_EQ(Pairs(target), (PairMap{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}));

    CRecordingDataStream shrink(true);
    // Works on the four attributes left by the first step. A count of 1 keeps the first in name
    // order, "a", and drops the rest.
    shrink.Object("namedValues").WriteInt("itemCount", 1);
    EXPECT_TRUE(CNamedAttributesDeSerializer(&target).DeSerialize(shrink));
    EXPECT_EQ(Pairs(target), (PairMap{{"a", "1"}}));
}
} // namespace
