/*
 * Records states into data objects that may refer to a base object, and checks what is shared with
 * the base and what a difference between two objects contains. CState writes thirteen values
 * through the stream interface, and Record directs them into a new object with the chosen base.
 * BuildDifference is called on the state to leave and given the state to reach. The resulting
 * object has its flag set when it holds just the changes and clear when it holds the complete
 * state. HeldNames and NestedNames turn an object's content into lists that can be compared.
 */
#include "foundation/serialization/CIncrementalMemDataObject.h"

#include "foundation/tests/SerializationLambdas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Serialization;
using Orvik::Serialization::Testing::CLambdaReader;
using Orvik::Serialization::Testing::CLambdaWriter;

// A state: ten doubles, a text, bytes and a nested object with two integers.
struct CState
{
    double m_values[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const char* m_text = "text";
    int m_nested[2] = {1, 2};
    bool m_withLast = true;

    void WriteInto(IWriteDataStream& stream) const
    {
        // Leaving out the last double drops "v9", so a state writes twelve values instead of
        // thirteen.
        for (int i = 0; i < (m_withLast ? 10 : 9); ++i)
        {
            stream.WriteDouble(Name(i).c_str(), m_values[i]);
        }
        stream.WriteString("text", m_text);
        stream.WriteData("bytes", "abc", 3);
        stream.WriteObject(
            "nested",
            CLambdaWriter([this](IWriteDataStream& s)
                          { return s.WriteInt("a", m_nested[0]) && s.WriteInt("b", m_nested[1]); }));
    }

    // The returned string is a temporary that lives to the end of the calling expression, so its
    // c_str() stays valid for the stream call but must not be kept.
    static std::string Name(int i) { return "v" + std::to_string(i); }
};

// The base is passed as a plain pointer, so the caller keeps it alive for as long as it is needed
// for comparing or building differences.
std::unique_ptr<CIncrementalMemDataObject> Record(const CState& state, const CIncrementalMemDataObject* base)
{
    auto object = std::make_unique<CIncrementalMemDataObject>(base, false, nullptr);
    state.WriteInto(*object);
    return object;
}

// The names a data object holds, among those a state writes.
std::vector<std::string> HeldNames(const CIncrementalMemDataObject& object)
{
    // The result follows the probing order, v0 to v9 and then text, bytes and nested, whatever the
    // order of writing. Expected lists must use that order.
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
    {
        if (object.HasValue(CState::Name(i).c_str()))
        {
            names.push_back(CState::Name(i));
        }
    }
    for (const char* name : {"text", "bytes", "nested"})
    {
        if (object.HasValue(name))
        {
            names.push_back(name);
        }
    }
    return names;
}

// Lists the nested integers that can be read, as "a=1". A missing one is skipped and not treated
// as a failure, so a partial nested object shows as a shorter list.
std::vector<std::string> NestedNames(const IReadDataStream& stream)
{
    std::vector<std::string> names;
    // The reader made here lives until the end of this statement, which covers the whole call.
    stream.ReadObject("nested",
                      *std::make_unique<CLambdaReader>(
                          [&](const IReadDataStream& s)
                          {
                              int value = 0;
                              for (const char* name : {"a", "b"})
                              {
                                  if (s.ReadInt(name, value))
                                  {
                                      names.push_back(name + std::string("=") + std::to_string(value));
                                  }
                              }
                              return true;
                          }));
    return names;
}

TEST(IncrementalDataObject, EqualValuesAreSharedWithTheBase)
{
    const CState state;
    auto first = Record(state, nullptr);
    // An object without a base never counts as the same as one, whatever it holds.
    EXPECT_FALSE(first->IsSameAsBase());
    auto second = Record(state, first.get());
    EXPECT_TRUE(second->IsSameAsBase());
    EXPECT_EQ(second->GetBase(), first.get());

    // Shared entries are the same entries: the difference is empty and partial.
    CIncrementalMemDataObject difference;
    ASSERT_TRUE(first->BuildDifference(*second, difference));
    EXPECT_TRUE(HeldNames(difference).empty());
    EXPECT_TRUE(difference.GetFlag());

    // The shared values outlive the state that made them.
    first.reset();
    // The base is gone by now, so the reads below touch just the values that second holds itself.
    double value = 0;
    EXPECT_TRUE(second->ReadDouble("v9", value));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(NestedNames(*second), (std::vector<std::string>{"a=1", "b=2"}));
}

TEST(IncrementalDataObject, OnlyChangedValuesAreNew)
{
    CState state;
    auto first = Record(state, nullptr);
    // One top-level value and one of the two nested integers change. The nested object is compared
    // value by value too, so its difference holds "b=20" and leaves out the unchanged "a".
    state.m_values[4] = 40;
    state.m_nested[1] = 20;
    auto second = Record(state, first.get());
    EXPECT_FALSE(second->IsSameAsBase());

    CIncrementalMemDataObject difference;
    ASSERT_TRUE(first->BuildDifference(*second, difference));
    EXPECT_EQ(HeldNames(difference), (std::vector<std::string>{"v4", "nested"}));
    EXPECT_TRUE(difference.GetFlag());
    EXPECT_EQ(NestedNames(difference), (std::vector<std::string>{"b=20"}));
    double value = 0;
    EXPECT_TRUE(difference.ReadDouble("v4", value));
    EXPECT_EQ(value, 40);

    // The other direction gives the old values back.
    CIncrementalMemDataObject back;
    ASSERT_TRUE(second->BuildDifference(*first, back));
    EXPECT_EQ(HeldNames(back), (std::vector<std::string>{"v4", "nested"}));
    EXPECT_TRUE(back.ReadDouble("v4", value));
    EXPECT_EQ(value, 4);
}

// Comparing numbers with == would call 0.0 and -0.0 equal and a NaN different from itself. Sharing
// goes by the bit pattern instead, so a sign change is kept and an identical NaN is shared.
TEST(IncrementalDataObject, NumbersAreSharedOnlyWhenTheirBitsMatch)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CIncrementalMemDataObject first;
    first.WriteDouble("zero", 0.0);
    first.WriteDouble("nan", nan);
    first.WriteFloat("single", -0.0f);

    CIncrementalMemDataObject same(&first, false, nullptr);
    same.WriteDouble("zero", 0.0);
    same.WriteDouble("nan", nan);
    same.WriteFloat("single", -0.0f);
    EXPECT_TRUE(same.IsSameAsBase());

    CIncrementalMemDataObject signs(&first, false, nullptr);
    signs.WriteDouble("zero", -0.0);
    signs.WriteDouble("nan", -nan);
    signs.WriteFloat("single", 0.0f);
    EXPECT_FALSE(signs.IsSameAsBase());
    CIncrementalMemDataObject difference;
    ASSERT_TRUE(first.BuildDifference(signs, difference));
    // Starts at 1 so that a read which stored nothing would show. The sign bit is tested because
    // -0.0 == 0.0 holds.
    double zero = 1;
    EXPECT_TRUE(difference.ReadDouble("zero", zero));
    EXPECT_TRUE(std::signbit(zero));
    EXPECT_TRUE(difference.HasValue("nan"));
    EXPECT_TRUE(difference.HasValue("single"));
}

TEST(IncrementalDataObject, AStateMissingValuesOfItsBaseIsNotTheSame)
{
    CState state;
    auto first = Record(state, nullptr);
    // The second recording writes twelve values, each equal to its counterpart in the base.
    // Matching writes alone therefore do not make an object the same as its base; the base may
    // hold nothing more either.
    state.m_withLast = false;
    auto second = Record(state, first.get());
    EXPECT_FALSE(second->IsSameAsBase());

    // A partial difference could not make a reader drop "v9": it is complete instead.
    CIncrementalMemDataObject difference;
    ASSERT_TRUE(first->BuildDifference(*second, difference));
    EXPECT_FALSE(difference.GetFlag());
    // Nine doubles plus text, bytes and nested make 12.
    EXPECT_EQ(HeldNames(difference).size(), 12u);
    EXPECT_FALSE(difference.HasValue("v9"));

    // Back towards the state with more values the difference stays partial.
    CIncrementalMemDataObject back;
    ASSERT_TRUE(second->BuildDifference(*first, back));
    EXPECT_TRUE(back.GetFlag());
    EXPECT_EQ(HeldNames(back), (std::vector<std::string>{"v9"}));
}

TEST(IncrementalDataObject, ReadsSeeOnlyTheObjectsOwnValues)
{
    CIncrementalMemDataObject first;
    first.WriteInt("old", 1);
    first.WriteInt("kept", 2);
    // Writing an equal "kept" shares the base's entry and makes it a value of second as well.
    // "old" is not written, and a read does not fall back to the base to find it.
    CIncrementalMemDataObject second(&first, false, nullptr);
    second.WriteInt("kept", 2);
    int value = 0;
    EXPECT_FALSE(second.ReadInt("old", value));
    EXPECT_TRUE(second.ReadInt("kept", value));
    double number = 0;
    // The name exists but holds an integer, and a read does not convert.
    EXPECT_FALSE(second.ReadDouble("kept", number));
    unsigned char* block = nullptr;
    // Starts at 4 to show that a failed read sets the size to 0.
    int size = 4;
    EXPECT_FALSE(second.ReadData("old", block, size));
    EXPECT_EQ(size, 0);
}

TEST(IncrementalDataObject, DifferencesNeedNeighbouringStates)
{
    const CState state;
    auto first = Record(state, nullptr);
    // Holds the same values as first, but neither object is the other's base. Equal content does
    // not make two states neighbours.
    auto unrelated = Record(state, nullptr);
    CIncrementalMemDataObject difference;
    // This marker shows that a refused call leaves the output object as it was.
    difference.WriteInt("untouched", 1);
    EXPECT_FALSE(first->BuildDifference(*unrelated, difference));
    EXPECT_TRUE(difference.HasValue("untouched"));

    // Neighbours that share nothing: a complete difference with all values.
    CState changed;
    for (double& value : changed.m_values)
    {
        value += 100;
    }
    changed.m_text = "other";
    changed.m_nested[0] = changed.m_nested[1] = 0;
    auto second = std::make_unique<CIncrementalMemDataObject>(first.get(), false, nullptr);
    changed.WriteInto(*second);
    // WriteInto has just written the same "abc" as the base. Overwriting it removes the last value
    // the two objects could share.
    second->WriteData("bytes", "xyz", 3);
    CIncrementalMemDataObject all;
    ASSERT_TRUE(first->BuildDifference(*second, all));
    EXPECT_FALSE(all.GetFlag());
    // Ten doubles plus text, bytes and nested make 13.
    EXPECT_EQ(HeldNames(all).size(), 13u);
}

TEST(IncrementalDataObject, FailedWritesAndEmptyNamesStoreNothing)
{
    CIncrementalMemDataObject object;
    // Stored first so that the failed object write has something to remove: the old integer does
    // not survive under that name.
    object.WriteInt("kept", 1);
    EXPECT_FALSE(object.WriteObject("kept", CLambdaWriter([](IWriteDataStream&) { return false; })));
    EXPECT_FALSE(object.HasValue("kept"));
    // A null pointer with a positive size is refused, and no entry is left behind.
    EXPECT_FALSE(object.WriteData("bytes", nullptr, 3));
    EXPECT_FALSE(object.HasValue("bytes"));
    // A write without a name reports success but stores nothing, so a null or empty name does not
    // break a caller's chain of writes.
    EXPECT_TRUE(object.WriteInt("", 1));
    EXPECT_FALSE(object.HasValue(""));
    EXPECT_TRUE(
        object.WriteObject(nullptr, CLambdaWriter([](IWriteDataStream& s) { return s.WriteInt("a", 1); })));
}

TEST(IncrementalDataObject, ClearingStartsANewRecordingAgainstTheSameBase)
{
    const CState state;
    auto first = Record(state, nullptr);
    auto second = Record(state, first.get());
    // Clearing drops the values but not the link to the base. The object then counts as different
    // until ResetSameAsBase starts the comparison anew, which has to happen before the values are
    // written again.
    second->Clear();
    EXPECT_FALSE(second->IsSameAsBase());
    EXPECT_TRUE(HeldNames(*second).empty());
    second->ResetSameAsBase();
    state.WriteInto(*second);
    EXPECT_TRUE(second->IsSameAsBase());
    // The values are still those of the former base, but without a base there is nothing to be the
    // same as.
    second->SetBase(nullptr);
    EXPECT_FALSE(second->IsSameAsBase());
    EXPECT_EQ(second->GetBase(), nullptr);
}
} // namespace

// A value held by reference is shared, never copied: it lives while a state
// holds it, two writes of the same value share the base's entry, another
// value makes the state differ, and a reader gets it back only for its type.
TEST(IncrementalDataObject, SharedValuesAreHeldByReferenceAndComparedByIdentity)
{
    constexpr const char* kType = "{B6B0AA7D-0F4E-4F5C-9B4F-2C1E5E7A0D11}";
    auto value = std::make_shared<const std::vector<float>>(1000, 0.5f);
    // Watches the vector without owning it, so it can tell at the end whether the data objects
    // have let go.
    const std::weak_ptr<const std::vector<float>> watch = value;
    CIncrementalMemDataObject first;
    ASSERT_TRUE(first.WriteSharedValue("samples", kType, value));
    CIncrementalMemDataObject second(&first, false, nullptr);
    ASSERT_TRUE(second.WriteSharedValue("samples", kType, value));
    EXPECT_TRUE(second.IsSameAsBase());
    // Its base is second, not first, so third and second are the neighbours used for the
    // difference below.
    CIncrementalMemDataObject third(&second, false, nullptr);
    ASSERT_TRUE(
        third.WriteSharedValue("samples", kType, std::make_shared<const std::vector<float>>(1000, 0.5f)));
    EXPECT_FALSE(third.IsSameAsBase()) << "another value, however equal its content";

    std::shared_ptr<const void> read;
    EXPECT_FALSE(second.ReadSharedValue("samples", "{00000000-0000-0000-0000-000000000000}", read));
    EXPECT_EQ(nullptr, read);
    double number = 0.0;
    EXPECT_FALSE(second.ReadDouble("samples", number));
    ASSERT_TRUE(second.ReadSharedValue("samples", kType, read));
    EXPECT_EQ(value.get(), read.get());
    // The difference leads from third back to second, so it must carry the original pointer and
    // not the equal vector that third holds.
    CIncrementalMemDataObject difference;
    ASSERT_TRUE(third.BuildDifference(second, difference));
    std::shared_ptr<const void> back;
    ASSERT_TRUE(difference.ReadSharedValue("samples", kType, back));
    EXPECT_EQ(value.get(), back.get());

    // A null value and a null type are both refused, and neither attempt leaves an entry under the
    // name.
    EXPECT_FALSE(first.WriteSharedValue("none", kType, nullptr));
    EXPECT_FALSE(first.WriteSharedValue("none", nullptr, value));
    EXPECT_FALSE(first.HasValue("none"));
    // Once the test's own pointers and the difference have let go, the entries in first and second
    // are what keeps the vector alive.
    value.reset();
    read.reset();
    back.reset();
    difference.Clear();
    EXPECT_FALSE(watch.expired()) << "the states keep it";
    first.Clear();
    second.Clear();
    third.Clear();
    EXPECT_TRUE(watch.expired());
}
