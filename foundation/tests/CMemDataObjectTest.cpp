/*
 * Stores values of many kinds in an in-memory data object and checks that they come back bit for
 * bit, with their type and through several routes. A composite writes itself into a snapshot,
 * which can then be copied, replayed into another stream, nested in one, or saved in its own
 * stored form. That form has an "ids" object listing the names and a "data" object with a typed
 * entry for each value. A second composite filled with different values reads the result, and
 * ExpectSame compares it with the source. Further tests build the stored form by hand to cover
 * partial, incomplete and oversized input.
 */
#include "foundation/serialization/CMemDataObject.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CDataBuffer.h"
#include "foundation/serialization/CMemDataObjectWriter.h"
#include "foundation/serialization/ISerializable.h"
#include "foundation/tests/SerializationLambdas.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Serialization;
using Orvik::Serialization::Testing::CLambdaReader;
using Orvik::Serialization::Testing::CLambdaWriter;

// Clears ok on failure but never sets it, so one flag can collect the outcome of several reads. A
// stored null string gives no text and leaves ok alone, which tells it apart from a failed read.
std::optional<std::string> ReadText(const IReadDataStream& stream, const char* name, bool& ok)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
    {
        ok = false;
        return std::nullopt;
    }
    // Takes ownership of the array before the copy is made, so it is freed even if building the
    // string throws.
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// A nested record two levels deep.
struct CLeaf : public virtual ISerializable
{
    double m_value = 0;
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteDouble("value", m_value); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadDouble("value", m_value); }
};

struct CBranch : public virtual ISerializable
{
    int m_count = 0;
    CLeaf m_leaf;
    bool Serialize(IWriteDataStream& stream) const override
    {
        // The chain stops at the first failure, so the leaf is not written when the count could
        // not be.
        return stream.WriteInt("count", m_count) && stream.WriteObject("leaf", m_leaf);
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        return stream.ReadInt("count", m_count) && stream.ReadObject("leaf", m_leaf);
    }
};

// A polymorphic value stored with its class identifier and recreated through
// the class registry; the class here is the data buffer itself.
struct CPolymorphic : public virtual ISerializable
{
    // Null is a legitimate state here and is stored as such, with "isNull" true and no type or
    // content.
    std::unique_ptr<CDataBuffer> m_object;
    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool isNull = m_object == nullptr;
        bool ok = stream.WriteBool("isNull", isNull);
        if (!isNull)
        {
            // The earlier result stands last in the chain, so type and content are attempted even
            // if writing the flag failed, and that failure still reaches the caller.
            ok = stream.WriteString("type", m_object->GetTypeId()) &&
                 stream.WriteObject("content", *m_object) && ok;
        }
        return ok;
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        bool isNull = true;
        bool ok = stream.ReadBool("isNull", isNull);
        // The old object goes before the outcome is known, so a failed read leaves null and not a
        // stale object.
        m_object.reset();
        // Returns true for a stored null and false when the flag itself could not be read.
        if (!ok || isNull)
        {
            return ok;
        }
        const std::optional<std::string> type = ReadText(stream, "type", ok);
        // A missing identifier and a stored null identifier both fail, since neither names a class
        // to create.
        if (!ok || !type)
        {
            return false;
        }
        // The member takes ownership of the new object. If none is created it stays null, and the
        // return below reports that as a failure before the content is read.
        m_object.reset(
            static_cast<CDataBuffer*>(Orvik::Runtime::CreateRegisteredObject(type->c_str(), type->c_str())));
        return m_object != nullptr && stream.ReadObject("content", *m_object);
    }
};

// Every kind of value, with the awkward ones.
struct CComposite : public virtual ISerializable
{
    // Negative zero and NaN defeat an ordinary comparison, and the smallest denormal would vanish
    // if a value were rounded or flushed to zero on the way.
    double m_doubles[5] = {-0.0, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::denorm_min()};
    float m_floats[3] = {-0.0f, -std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::quiet_NaN()};
    std::int64_t m_int64s[2] = {std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::int64_t>::max()};
    int m_ints[2] = {INT_MIN, INT_MAX};
    bool m_flags[2] = {true, false};
    // Null, empty and non-ASCII text are three separate cases. The last one ends in a two-byte
    // UTF-8 character.
    std::optional<std::string> m_texts[3] = {std::nullopt, std::string(), std::string("caf\xC3\xA9")};
    // The second block begins with a zero byte, so its length must be stored and cannot be found
    // by looking for a terminator.
    std::vector<unsigned char> m_bytes[2] = {{}, {0, 255, 7}};
    CBranch m_branch;
    CPolymorphic m_polymorphic;

    static std::string Name(const char* prefix, int index) { return prefix + std::to_string(index); }

    bool Serialize(IWriteDataStream& stream) const override
    {
        bool ok = true;
        for (int i = 0; i < 5; ++i)
        {
            // The call stands before ok, so the remaining values are still written after a
            // failure. The other way round, the first failure would skip them.
            ok = stream.WriteDouble(Name("d", i).c_str(), m_doubles[i]) && ok;
        }
        for (int i = 0; i < 3; ++i)
        {
            ok = stream.WriteFloat(Name("f", i).c_str(), m_floats[i]) && ok;
        }
        for (int i = 0; i < 2; ++i)
        {
            ok = stream.WriteInt64(Name("l", i).c_str(), m_int64s[i]) && ok;
            ok = stream.WriteInt(Name("i", i).c_str(), m_ints[i]) && ok;
            ok = stream.WriteBool(Name("b", i).c_str(), m_flags[i]) && ok;
            // An empty vector may return a null data pointer. With a size of 0 that has to count
            // as a valid, empty block.
            ok = stream.WriteData(Name("x", i).c_str(), m_bytes[i].data(),
                                  static_cast<std::int64_t>(m_bytes[i].size())) &&
                 ok;
        }
        for (int i = 0; i < 3; ++i)
        {
            // Passing a null pointer for an absent text keeps it distinct from an empty string.
            ok = stream.WriteString(Name("s", i).c_str(), m_texts[i] ? m_texts[i]->c_str() : nullptr) && ok;
        }
        ok = stream.WriteObject("branch", m_branch) && ok;
        return stream.WriteObject("shape", m_polymorphic) && ok;
    }

    // Finds values by the same names that Serialize uses and keeps going after a failure, so a
    // single missing value does not leave the later members unread.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        bool ok = true;
        for (int i = 0; i < 5; ++i)
        {
            ok = stream.ReadDouble(Name("d", i).c_str(), m_doubles[i]) && ok;
        }
        for (int i = 0; i < 3; ++i)
        {
            ok = stream.ReadFloat(Name("f", i).c_str(), m_floats[i]) && ok;
        }
        for (int i = 0; i < 2; ++i)
        {
            ok = stream.ReadInt64(Name("l", i).c_str(), m_int64s[i]) && ok;
            ok = stream.ReadInt(Name("i", i).c_str(), m_ints[i]) && ok;
            ok = stream.ReadBool(Name("b", i).c_str(), m_flags[i]) && ok;
            // On success the block belongs to the caller. It is copied into the vector and then
            // released with delete[].
            unsigned char* data = nullptr;
            std::int64_t size = 0;
            if (stream.ReadData(Name("x", i).c_str(), data, size))
            {
                m_bytes[i].assign(data, data + size);
                delete[] data;
            }
            else
            {
                ok = false;
            }
        }
        for (int i = 0; i < 3; ++i)
        {
            m_texts[i] = ReadText(stream, Name("s", i).c_str(), ok);
        }
        ok = stream.ReadObject("branch", m_branch) && ok;
        return stream.ReadObject("shape", m_polymorphic) && ok;
    }
};

CComposite MakeComposite()
{
    CComposite composite;
    // Just the parts whose defaults are plain need filling in, as the awkward numbers, texts and
    // bytes are already the members' initial values.
    composite.m_branch.m_count = 3;
    composite.m_branch.m_leaf.m_value = -1.5;
    composite.m_polymorphic.m_object = std::make_unique<CDataBuffer>();
    // ExpectSame looks for this exact number. It is a power of two, so a double holds it without
    // rounding.
    composite.m_polymorphic.m_object->WriteDouble(0.25);
    return composite;
}

// A composite whose every value differs from MakeComposite's.
CComposite MakeOther()
{
    // The branch and the polymorphic object keep their defaults of zero and null, which already
    // differ from the 3, -1.5 and buffer of the source.
    CComposite other;
    for (double& d : other.m_doubles)
    {
        d = 9;
    }
    for (float& f : other.m_floats)
    {
        f = 9;
    }
    other.m_int64s[0] = other.m_int64s[1] = 9;
    other.m_ints[0] = other.m_ints[1] = 9;
    other.m_flags[0] = false;
    other.m_flags[1] = true;
    for (auto& text : other.m_texts)
    {
        text = "other";
    }
    // Four bytes are longer than either source block, of 0 and 3 bytes, so leftovers from an
    // incomplete replacement would show in the size.
    other.m_bytes[0] = other.m_bytes[1] = {9, 9, 9, 9};
    return other;
}

void ExpectSame(const CComposite& expected, const CComposite& actual)
{
    for (int i = 0; i < 5; ++i)
    {
        // Compared as integers because NaN is unequal to itself and -0.0 equals 0.0. The bits also
        // reveal a changed NaN sign or payload.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.m_doubles[i]),
                  std::bit_cast<std::uint64_t>(expected.m_doubles[i]))
            << "d" << i;
    }
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.m_floats[i]),
                  std::bit_cast<std::uint32_t>(expected.m_floats[i]))
            << "f" << i;
    }
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(actual.m_int64s[i], expected.m_int64s[i]);
        EXPECT_EQ(actual.m_ints[i], expected.m_ints[i]);
        EXPECT_EQ(actual.m_flags[i], expected.m_flags[i]);
        EXPECT_EQ(actual.m_bytes[i].size(), expected.m_bytes[i].size());
        EXPECT_EQ(actual.m_bytes[i], expected.m_bytes[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(actual.m_texts[i], expected.m_texts[i]) << "s" << i;
    }
    EXPECT_EQ(actual.m_branch.m_count, expected.m_branch.m_count);
    EXPECT_EQ(actual.m_branch.m_leaf.m_value, expected.m_branch.m_leaf.m_value);
    // A failure here leaves this function but not the calling test. It protects the dereference
    // below.
    ASSERT_NE(actual.m_polymorphic.m_object, nullptr);
    double shape = 0;
    // The shape is checked against the constant from MakeComposite and not against expected, so
    // this helper suits sources built by that function.
    EXPECT_TRUE(actual.m_polymorphic.m_object->ReadDouble(shape));
    EXPECT_EQ(shape, 0.25);
}

TEST(MemDataObjectRoundTrip, EveryValueKindSurvivesSnapshotStorageAndRestore)
{
    const CComposite source = MakeComposite();
    CMemDataObject snapshot;
    ASSERT_TRUE(source.Serialize(snapshot));

    // The snapshot saved in its own stored form into another stream, and restored.
    CMemDataObject stored;
    // The snapshot changes roles here: it was the stream the composite wrote to, and now it is the
    // object being saved into another stream.
    ASSERT_TRUE(snapshot.Serialize(stored));
    CMemDataObject restored;
    // A value unknown to the stored form, which a complete restore must remove.
    restored.WriteInt("stale", 1);
    ASSERT_TRUE(restored.DeSerialize(stored));
    EXPECT_FALSE(restored.HasValue("stale"));

    // Starts out different in each value, so a match afterwards can come from nothing but the
    // restore.
    CComposite target = MakeOther();
    EXPECT_TRUE(target.DeSerialize(restored));
    ExpectSame(source, target);
}

TEST(MemDataObjectRoundTrip, CopiesAndReplaysAreDeep)
{
    const CComposite source = MakeComposite();
    auto snapshot = std::make_unique<CMemDataObject>();
    ASSERT_TRUE(source.Serialize(*snapshot));

    CMemDataObject copy(*snapshot);
    CMemDataObject replayed;
    // WriteValues puts the values straight into the other stream under their own names, so a
    // composite can read the replay directly. The writer below instead presents the snapshot as a
    // serializable object, which places the same values one level down, under "all".
    EXPECT_TRUE(snapshot->WriteValues(replayed));
    CMemDataObject nested;
    EXPECT_TRUE(nested.WriteObject("all", CMemDataObjectWriter(snapshot.get())));
    // A writer without a source reports failure.
    EXPECT_FALSE(CMemDataObjectWriter(nullptr).Serialize(nested));
    // The source goes before the first read, so a copy that still pointed into it could not pass.
    snapshot.reset();

    // The casts give both elements the common base type that the list needs.
    for (const IReadDataStream* stream :
         {static_cast<const IReadDataStream*>(&copy), static_cast<const IReadDataStream*>(&replayed)})
    {
        CComposite target = MakeOther();
        EXPECT_TRUE(target.DeSerialize(*stream));
        ExpectSame(source, target);
    }
    CComposite target = MakeOther();
    EXPECT_TRUE(nested.ReadObject("all", target));
    ExpectSame(source, target);
}

TEST(MemDataObjectRoundTrip, ACopiedNestedObjectIsIndependent)
{
    CMemDataObject original;
    original.WriteObject("inner", CLambdaWriter([](IWriteDataStream& s) { return s.WriteInt("n", 1); }));
    CMemDataObject copy(original);
    // Replaces the nested object in the original after the copy was made. The copy must still
    // answer 1, which it would not if the two shared the nested object.
    original.WriteObject("inner", CLambdaWriter([](IWriteDataStream& s) { return s.WriteInt("n", 2); }));
    int n = 0;
    EXPECT_TRUE(copy.ReadObject("inner", *std::make_unique<CLambdaReader>([&](const IReadDataStream& s)
                                                                          { return s.ReadInt("n", n); })));
    EXPECT_EQ(n, 1);
}

TEST(MemDataObjectValues, WritesReplaceAndReadsNeverConvert)
{
    CMemDataObject data;
    EXPECT_TRUE(data.WriteDouble("gain", 0.5));
    // The second write replaces the type along with the value, so "gain" is an integer from here
    // on.
    EXPECT_TRUE(data.WriteInt("gain", 3));
    int integer = 0;
    // Starts at 7 to show that a read of the wrong type leaves its output untouched.
    double number = 7;
    EXPECT_TRUE(data.ReadInt("gain", integer));
    EXPECT_EQ(integer, 3);
    EXPECT_FALSE(data.ReadDouble("gain", number));
    EXPECT_EQ(number, 7);
    // The value 5 would fit into an int, yet neither the wider integer nor the float is converted
    // for the reader.
    data.WriteInt64("wide", 5);
    data.WriteFloat("single", 5);
    EXPECT_FALSE(data.ReadInt("wide", integer));
    EXPECT_FALSE(data.ReadInt("single", integer));

    // Unnamed writes succeed without storing anything, while unnamed reads and lookups fail.
    EXPECT_TRUE(data.WriteInt("", 1));
    EXPECT_TRUE(data.WriteInt(nullptr, 1));
    EXPECT_FALSE(data.HasValue(""));
    EXPECT_FALSE(data.HasValue(nullptr));
    EXPECT_FALSE(data.ReadInt(nullptr, integer));

    unsigned char* block = nullptr;
    int size = 9;
    EXPECT_FALSE(data.ReadData("missing", block, size));
    EXPECT_EQ(size, 0);
    // Removing a name that is already gone also counts as success, as the second call shows.
    EXPECT_TRUE(data.RemoveValue("gain"));
    EXPECT_TRUE(data.RemoveValue("gain"));
    EXPECT_FALSE(data.HasValue("gain"));
}

TEST(MemDataObjectValues, NestedObjectsReportTheParentContext)
{
    Orvik::Containers::CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", "Preset");
    // The object gets the address of the context. The checks compare pointers, so a nested stream
    // must report that very object and not an equal copy.
    CMemDataObject data(&context);
    const Orvik::Containers::IConstNamedAttributes* seen = nullptr;
    data.WriteObject("inner", CLambdaWriter(
                                  [&](IWriteDataStream& s)
                                  {
                                      seen = s.GetContext();
                                      return true;
                                  }));
    EXPECT_EQ(seen, &context);
    // Reset so that the second check cannot pass on the pointer left by the write.
    seen = nullptr;
    data.ReadObject("inner", *std::make_unique<CLambdaReader>(
                                 [&](const IReadDataStream& s)
                                 {
                                     seen = s.GetContext();
                                     return true;
                                 }));
    EXPECT_EQ(seen, &context);
}

// The names of "ids" as written, in order.
std::vector<std::string> StoredIds(const CMemDataObject& data)
{
    // The names are taken from the stored form because the list, and with it the order, is written
    // there: a count in "idCount" followed by "id0", "id1" and so on.
    CMemDataObject stored;
    data.Serialize(stored);
    std::vector<std::string> ids;
    stored.ReadObject("ids",
                      *std::make_unique<CLambdaReader>(
                          [&](const IReadDataStream& s)
                          {
                              // Starts negative, so a failed read of the count runs no iterations.
                              int count = -1;
                              EXPECT_TRUE(s.ReadInt("idCount", count));
                              for (int i = 0; i < count; ++i)
                              {
                                  bool ok = true;
                                  // A null name becomes a visible marker and cannot be mistaken
                                  // for an empty one.
                                  ids.push_back(
                                      ReadText(s, ("id" + std::to_string(i)).c_str(), ok).value_or("<null>"));
                                  EXPECT_TRUE(ok);
                              }
                              return true;
                          }));
    return ids;
}

TEST(MemDataObjectStorage, ListsNamesInByteOrderWhateverTheWriteOrder)
{
    CMemDataObject first;
    CMemDataObject second;
    const char* names[] = {"mode", "b", "\xC3\xA9", "gain", "ba", "B"};
    for (int i = 0; i < 6; ++i)
    {
        // The two objects receive the names in opposite orders, so equal lists cannot be a trace
        // of the insertion order.
        first.WriteInt(names[i], i);
        second.WriteInt(names[5 - i], i);
    }
    // Upper case B is 0x42 and sorts before lower case b at 0x62, and a prefix comes before the
    // longer name. The accented letter starts with 0xC3, which comes last only when bytes are
    // compared as unsigned.
    const std::vector<std::string> expected = {"B", "b", "ba", "gain", "mode", "\xC3\xA9"};
    EXPECT_EQ(StoredIds(first), expected);
    EXPECT_EQ(StoredIds(second), expected);
    EXPECT_TRUE(StoredIds(CMemDataObject()).empty());
}

TEST(MemDataObjectStorage, ACompleteStreamKeepsOnlyItsNames)
{
    CMemDataObject source;
    source.WriteInt("a", 1);
    CMemDataObject stored;
    source.Serialize(stored);

    CMemDataObject target;
    // Holds a different value under the same name, so the 1 read later shows a replacement and not
    // a leftover.
    target.WriteInt("a", 5);
    target.WriteInt("extra", 2);
    EXPECT_TRUE(target.DeSerialize(stored));
    EXPECT_FALSE(target.HasValue("extra"));
    int a = 0;
    EXPECT_TRUE(target.ReadInt("a", a));
    EXPECT_EQ(a, 1);

    // Without "ids" a complete stream removes every value and fails.
    CMemDataObject empty;
    // The new object's flag was never set, so it is read as a complete stream that lists nothing.
    EXPECT_FALSE(target.DeSerialize(empty));
    EXPECT_FALSE(target.HasValue("a"));
}

TEST(MemDataObjectStorage, APartialStreamWithoutNamesRereadsTheHeldOnes)
{
    CMemDataObject target;
    target.WriteInt("a", 1);
    target.WriteString("b", "keep");

    CMemDataObject partial;
    // The flag marks the stream as partial, so values it does not mention must survive.
    partial.SetFlag(true);
    // Written by hand in the stored layout: "data" holds one object per name, with the type as
    // text and the value beside it. There is no "ids" object, so the names to look up come from
    // the target.
    partial.WriteObject(
        "data",
        CLambdaWriter(
            [](IWriteDataStream& s)
            {
                return s.WriteObject(
                    "a", CLambdaWriter([](IWriteDataStream& v)
                                       { return v.WriteString("type", "Int32") && v.WriteInt("value", 9); }));
            }));
    // The result says only whether the name list was read.
    EXPECT_FALSE(target.DeSerialize(partial));
    int a = 0;
    EXPECT_TRUE(target.ReadInt("a", a));
    EXPECT_EQ(a, 9);
    bool ok = true;
    // "b" has no entry under "data" and keeps its text.
    EXPECT_EQ(ReadText(target, "b", ok), "keep");
    EXPECT_TRUE(ok);
}

TEST(MemDataObjectStorage, ListedNamesMissingFromDataDoNotFailTheRead)
{
    CMemDataObject stored;
    // Three names are listed but just "a" gets an entry below. Since the target already holds "b",
    // this covers a new name with an entry, a held name without one, and a new name without one.
    stored.WriteObject("ids", CLambdaWriter(
                                  [](IWriteDataStream& s)
                                  {
                                      return s.WriteInt("idCount", 3) && s.WriteString("id0", "a") &&
                                             s.WriteString("id1", "b") && s.WriteString("id2", "c");
                                  }));
    stored.WriteObject("data", CLambdaWriter(
                                   [](IWriteDataStream& s)
                                   {
                                       return s.WriteObject("a", CLambdaWriter(
                                                                     [](IWriteDataStream& v) {
                                                                         return v.WriteString("type",
                                                                                              "Float64") &&
                                                                                v.WriteDouble("value", 1.5);
                                                                     }));
                                   }));
    CMemDataObject target;
    target.WriteDouble("b", 2.5);
    EXPECT_TRUE(target.DeSerialize(stored));
    double value = 0;
    // The entry creates "a" as a double, a name the target did not hold before.
    EXPECT_TRUE(target.ReadDouble("a", value));
    EXPECT_EQ(value, 1.5);
    // A held value without an entry is not read; a new name gets an empty value.
    EXPECT_TRUE(target.ReadDouble("b", value));
    EXPECT_EQ(value, 2.5);
    EXPECT_TRUE(target.HasValue("c"));
    // The empty value exists by name but has no type that a read could match.
    EXPECT_FALSE(target.ReadDouble("c", value));
}

// "ids" objects whose counts promise more than the stream holds.
TEST(MemDataObjectStorage, HostileNameCountsFailCleanlyWithoutAllocating)
{
    // The counts are the extremes of int, a negative one, and 1048576 together with its successor.
    // The stream holds a single name in each case, so none of the counts can be satisfied.
    for (int count : {INT_MAX, -1, INT_MIN, 1 << 20, (1 << 20) + 1})
    {
        CMemDataObject stored;
        stored.WriteObject(
            "ids", CLambdaWriter([&](IWriteDataStream& s)
                                 { return s.WriteInt("idCount", count) && s.WriteString("id0", "a"); }));
        stored.WriteObject("data", CLambdaWriter([](IWriteDataStream&) { return true; }));
        CMemDataObject target;
        // Shows that a failed complete read still empties the target.
        target.WriteInt("held", 1);
        bool result = true;
        // The stream is built before counting starts, so the number covers the read alone.
        const std::size_t allocations =
            Orvik::TestSupport::CAllocationCounter::CountDuring([&] { result = target.DeSerialize(stored); });
        // Allocating for each promised name would pass this bound at once with the large positive
        // counts, so the read has to stop on the missing names or on the count itself.
        EXPECT_LT(allocations, 32u) << count;
        EXPECT_FALSE(result) << count;
        EXPECT_FALSE(target.HasValue("held")) << count;
    }
}
} // namespace
