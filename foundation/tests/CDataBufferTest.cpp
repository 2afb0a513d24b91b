/*
 * Pins down how a buffer that holds one value of one kind behaves when it is written, read,
 * compared, replayed into a stream and restored from one. The first tests write values straight
 * into the buffer and read them back, mostly through a helper that tries the read calls in turn
 * and turns the outcome into text. Later tests pass the value through a memory or XML stream,
 * where a type name and a value are stored side by side. The tables share that text form, so one
 * string comparison covers both the kind and the content.
 */
#include "foundation/serialization/CDataBuffer.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/tests/SerializationLambdas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::Serialization;
using Orvik::Serialization::Testing::CLambdaReader;
using Orvik::Serialization::Testing::CLambdaWriter;

// The one value of a buffer as text ("Float64:2.5", "String:null", "Object{n=1}"),
// read through the holder reads; "None" when no read succeeds. Checks on the
// way that exactly one read succeeds and that failed reads leave their outputs alone.
std::string Describe(const CDataBuffer& buffer)
{
    // Holds the description from the latest successful read, so a failed count check below can
    // print it.
    std::string text;
    int successes = 0;
    // The value text is built by the caller even when the read failed; only a successful read may
    // count it and keep it.
    const auto record = [&](bool ok, const std::string& value)
    {
        if (ok)
        {
            ++successes;
            text = value;
        }
    };
    bool flag = true;
    record(buffer.ReadBool(flag), std::string("Bool:") + (flag ? "1" : "0"));
    // 77 is a marker: after a failed read the variable must still hold it, which shows that the
    // output was not touched. The wider integer and both floating-point reads use the same check.
    int integer = 77;
    const bool intOk = buffer.ReadInt(integer);
    record(intOk, "Int32:" + std::to_string(integer));
    EXPECT_TRUE(intOk || integer == 77);
    std::int64_t wide = 77;
    const bool wideOk = buffer.ReadInt64(wide);
    record(wideOk, "Int64:" + std::to_string(wide));
    EXPECT_TRUE(wideOk || wide == 77);
    float single = 77;
    const bool singleOk = buffer.ReadFloat(single);
    record(singleOk, "Float32:" + std::to_string(single));
    EXPECT_TRUE(singleOk || single == 77);
    double number = 77;
    const bool numberOk = buffer.ReadDouble(number);
    record(numberOk, "Float64:" + std::to_string(number));
    EXPECT_TRUE(numberOk || number == 77);
    // The address of a local serves as a marker that is neither null nor a string. It is compared
    // but never dereferenced, so a refused read can be told from a successful read of a null
    // string, which sets the pointer to null.
    char* string = reinterpret_cast<char*>(&flag);
    if (buffer.ReadString(string))
    {
        // A stored null string is a successful read, so it gets its own text instead of being
        // passed to std::string, which must not be built from null. The delete[] that follows has
        // no effect on null.
        record(true, std::string("String:") + (string != nullptr ? string : "null"));
        delete[] string;
    }
    else
    {
        EXPECT_EQ(string, reinterpret_cast<char*>(&flag));
    }
    unsigned char* bytes = nullptr;
    // A negative start value can't be a real size, so finding it unchanged proves that the failed
    // read wrote nothing.
    std::int64_t size = -5;
    if (buffer.ReadData(bytes, size))
    {
        record(true, "Bytes:" + std::to_string(size));
        delete[] bytes;
    }
    else
    {
        EXPECT_EQ(size, -5);
    }
    // The success is recorded inside the callback, so an object counts only if the buffer really
    // hands its stream to the reader. A child without an "n" entry is described as "Object{n=-}".
    CLambdaReader reader(
        [&](const IReadDataStream& stream)
        {
            int inner = 0;
            record(true, "Object{n=" + (stream.ReadInt("n", inner) ? std::to_string(inner) : "-") + "}");
            return true;
        });
    buffer.ReadObject(reader);
    // Zero successes is allowed because an empty buffer answers no read at all; two would mean
    // that a value can be read as a second kind.
    EXPECT_LE(successes, 1) << text;
    return successes == 0 ? "None" : text;
}

// Kept at namespace scope so that the captureless lambdas in the tables can use it. Every object
// written through it describes itself as "Object{n=1}".
const CLambdaWriter kObjectWithN([](IWriteDataStream& stream) { return stream.WriteInt("n", 1); });

TEST(DataBufferHolder, EachKindReadsBackOnlyAsItself)
{
    // The length column counts stored bytes for the plain kinds. "abc" takes 4 because its
    // terminator is included, "" takes 1, and a null string takes 0, which keeps null and empty
    // apart. An object counts as 1. The descriptions carry six decimals because std::to_string
    // prints floating-point numbers that way.
    const struct
    {
        std::function<bool(CDataBuffer&)> write;
        int type;
        std::uint64_t length;
        const char* description;
    } rows[] = {
        {[](CDataBuffer& b) { return b.WriteBool(true); }, kDataBool, 1, "Bool:1"},
        {[](CDataBuffer& b) { return b.WriteInt(-3); }, kDataInt32, 4, "Int32:-3"},
        {[](CDataBuffer& b) { return b.WriteInt64(INT64_MIN); }, kDataInt64, 8, "Int64:-9223372036854775808"},
        {[](CDataBuffer& b) { return b.WriteFloat(0.5f); }, kDataFloat32, 4, "Float32:0.500000"},
        {[](CDataBuffer& b) { return b.WriteDouble(2.5); }, kDataFloat64, 8, "Float64:2.500000"},
        {[](CDataBuffer& b) { return b.WriteString("abc"); }, kDataString, 4, "String:abc"},
        {[](CDataBuffer& b) { return b.WriteString(""); }, kDataString, 1, "String:"},
        {[](CDataBuffer& b) { return b.WriteString(nullptr); }, kDataString, 0, "String:null"},
        {[](CDataBuffer& b) { return b.WriteData("xyz", 3); }, kDataBytes, 3, "Bytes:3"},
        {[](CDataBuffer& b) { return b.WriteData(nullptr, 0); }, kDataBytes, 0, "Bytes:0"},
        {[](CDataBuffer& b) { return b.WriteObject(kObjectWithN); }, kDataObject, 1, "Object{n=1}"},
    };
    for (const auto& row : rows)
    {
        // Each kind written into a fresh buffer and over every other kind.
        CDataBuffer fresh;
        ASSERT_TRUE(row.write(fresh));
        EXPECT_EQ(fresh.GetTypeCode(), row.type);
        EXPECT_EQ(fresh.GetLength(), row.length);
        EXPECT_EQ(Describe(fresh), row.description);
        // The inner loop includes the row itself, so a kind is also written over its own kind. For
        // the object row this fills the existing child a second time, and n is still 1.
        for (const auto& before : rows)
        {
            CDataBuffer buffer;
            before.write(buffer);
            ASSERT_TRUE(row.write(buffer));
            EXPECT_EQ(Describe(buffer), row.description) << "over " << before.description;
        }
    }
    EXPECT_EQ(Describe(CDataBuffer()), "None");
}

TEST(DataBufferHolder, AnObjectValueIsFilledInPlace)
{
    CDataBuffer buffer;
    buffer.WriteObject(kObjectWithN);
    // The second writer adds "m" to the child that already holds "n"; if a write started a new
    // child, reading "n" below would fail.
    buffer.WriteObject(CLambdaWriter([](IWriteDataStream& stream) { return stream.WriteInt("m", 2); }));
    int n = 0;
    int m = 0;
    CLambdaReader reader([&](const IReadDataStream& stream)
                         { return stream.ReadInt("n", n) && stream.ReadInt("m", m); });
    EXPECT_TRUE(buffer.ReadObject(reader));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(m, 2);
    // The writer's own failure is not passed on.
    EXPECT_TRUE(buffer.WriteObject(CLambdaWriter([](IWriteDataStream&) { return false; })));
}

TEST(DataBufferHolder, RefusesImpossibleByteBlocks)
{
    CDataBuffer buffer;
    // The integer stored first shows that a refused write leaves the old value and its kind in
    // place.
    buffer.WriteInt(5);
    EXPECT_FALSE(buffer.WriteData("abc", -1));
    EXPECT_FALSE(buffer.WriteData(nullptr, 4));
    EXPECT_EQ(Describe(buffer), "Int32:5");
}

TEST(DataBufferHolder, CopiesBytesIntoTheCallersBuffer)
{
    CDataBuffer buffer;
    buffer.WriteData("abcd", 4);
    char target[8] = {};
    std::int64_t size = 99;
    // The cast to void* selects the overload that copies into memory the caller provides, rather
    // than the one that allocates a block. A null target asks for the size alone: 99 goes in, 4
    // comes back, and the call succeeds.
    EXPECT_TRUE(buffer.ReadData(static_cast<void*>(nullptr), size));
    EXPECT_EQ(size, 4);
    // One byte too few: the call fails, reports the needed 4 in size, and copies nothing, so the
    // first byte of the target is still 0.
    size = 3;
    EXPECT_FALSE(buffer.ReadData(static_cast<void*>(target), size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(target[0], 0);
    // With room for 8, the size comes back as the 4 bytes actually copied. The target was
    // zero-filled, so the byte after "abcd" is 0 and it can be compared as a string.
    size = 8;
    EXPECT_TRUE(buffer.ReadData(static_cast<void*>(target), size));
    EXPECT_EQ(size, 4);
    EXPECT_STREQ(target, "abcd");

    CDataBuffer empty;
    empty.WriteData(nullptr, 0);
    size = 8;
    EXPECT_TRUE(empty.ReadData(static_cast<void*>(target), size));
    EXPECT_EQ(size, 0);

    CDataBuffer notBytes;
    notBytes.WriteString("abcd");
    // When the kind is wrong the size stays at the caller's 8, unlike the too-small case above,
    // where it is replaced by the needed size.
    size = 8;
    EXPECT_FALSE(notBytes.ReadData(static_cast<void*>(target), size));
    EXPECT_EQ(size, 8);
    unsigned char* block = nullptr;
    // The overload with an int size sets it to 0 on failure, whereas the 64-bit overload that
    // allocates leaves it alone, as the description helper checks with -5.
    int narrow = 7;
    EXPECT_FALSE(notBytes.ReadData(block, narrow));
    EXPECT_EQ(narrow, 0);
    EXPECT_TRUE(buffer.ReadData(block, narrow));
    EXPECT_EQ(narrow, 4);
    // The allocating read hands the block over to the caller, who must release it with delete[].
    delete[] block;
}

TEST(DataBufferComparison, ComparesStoredValuesOfTheSameKind)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CDataBuffer number;
    number.WriteDouble(0.0);
    EXPECT_TRUE(number.IsEqualDouble(0.0));
    // The comparison is stricter than the == operator, for which 0.0 and -0.0 are equal. It also
    // goes the other way for NaN, which equals itself here but not when its sign differs.
    EXPECT_FALSE(number.IsEqualDouble(-0.0));
    EXPECT_FALSE(number.IsEqualFloat(0.0f));
    number.WriteDouble(nan);
    EXPECT_TRUE(number.IsEqualDouble(nan));
    EXPECT_FALSE(number.IsEqualDouble(-nan));

    CDataBuffer integer;
    integer.WriteInt(3);
    EXPECT_TRUE(integer.IsEqualInt(3));
    // The value 3 would fit both widths, but the kinds must match as well; nothing is converted
    // for the comparison.
    EXPECT_FALSE(integer.IsEqualInt64(3));
    CDataBuffer flag;
    flag.WriteBool(false);
    EXPECT_TRUE(flag.IsEqualBool(false));
    EXPECT_FALSE(flag.IsEqualBool(true));

    CDataBuffer text;
    text.WriteString(nullptr);
    EXPECT_TRUE(text.IsEqualString(nullptr));
    // Null and empty strings are different values, in line with their stored lengths of 0 and 1.
    EXPECT_FALSE(text.IsEqualString(""));
    text.WriteString("ab");
    EXPECT_TRUE(text.IsEqualString("ab"));
    EXPECT_FALSE(text.IsEqualString("abc"));
    EXPECT_FALSE(text.IsEqualString(nullptr));

    CDataBuffer bytes;
    bytes.WriteData("ab", 2);
    EXPECT_TRUE(bytes.IsEqualData("ab", 2));
    // The first byte matches, but a shorter block is not equal. A null pointer with a size above
    // zero is refused as well.
    EXPECT_FALSE(bytes.IsEqualData("ab", 1));
    EXPECT_FALSE(bytes.IsEqualData(nullptr, 2));
    bytes.WriteData(nullptr, 0);
    EXPECT_TRUE(bytes.IsEqualData(nullptr, 0));
    // For two empty blocks the pointer does not matter, so null and "" both match.
    EXPECT_TRUE(bytes.IsEqualData("", 0));
}

TEST(DataBufferReplay, WritesEachKindUnderTheName)
{
    CMemDataObject target;
    CDataBuffer values[8];
    values[0].WriteBool(true);
    values[1].WriteInt(4);
    values[2].WriteInt64(-4);
    values[3].WriteFloat(1.5f);
    values[4].WriteDouble(-0.0);
    values[5].WriteString(nullptr);
    values[6].WriteData(nullptr, 0);
    values[7].WriteObject(kObjectWithN);
    const char* names[] = {"b", "i", "l", "f", "d", "s", "x", "o"};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_TRUE(values[i].WriteTo(target, names[i])) << names[i];
    }
    // An empty buffer has no value to replay, so the call reports failure and must not leave an
    // entry under the name.
    EXPECT_FALSE(CDataBuffer().WriteTo(target, "none"));
    EXPECT_FALSE(target.HasValue("none"));

    double negativeZero = 1;
    EXPECT_TRUE(target.ReadDouble("d", negativeZero));
    // The sign bit is checked because -0.0 == 0.0 holds, so an ordinary comparison would miss a
    // lost sign.
    EXPECT_TRUE(std::signbit(negativeZero));
    // Starts as a non-null marker, so that the null found afterwards must have been set by the
    // read.
    char* text = reinterpret_cast<char*>(&negativeZero);
    EXPECT_TRUE(target.ReadString("s", text));
    EXPECT_EQ(text, nullptr);
    int n = 0;
    // The reader must be an lvalue; dereferencing the temporary unique_ptr gives one, and the
    // temporary lives until the end of the whole expression, after the read is done.
    EXPECT_TRUE(target.ReadObject("o", *std::make_unique<CLambdaReader>([&](const IReadDataStream& stream)
                                                                        { return stream.ReadInt("n", n); })));
    EXPECT_EQ(n, 1);
}

TEST(DataBufferSerialization, StoresTheKindNameAndTheValue)
{
    CDataBuffer number;
    number.WriteInt(3);
    CMemDataObject stored;
    EXPECT_TRUE(number.Serialize(stored));
    char* type = nullptr;
    int value = 0;
    ASSERT_TRUE(stored.ReadString("type", type));
    EXPECT_STREQ(type, "Int32");
    delete[] type;
    EXPECT_TRUE(stored.ReadInt("value", value));
    EXPECT_EQ(value, 3);

    CMemDataObject none;
    // Saving an empty buffer succeeds, yet it writes no "value" entry that a later load could
    // mistake for data.
    EXPECT_TRUE(CDataBuffer().Serialize(none));
    EXPECT_FALSE(none.HasValue("value"));

    CDataBuffer nullString;
    nullString.WriteString(nullptr);
    CMemDataObject storedNull;
    EXPECT_TRUE(nullString.Serialize(storedNull));
    char* text = type;
    EXPECT_TRUE(storedNull.ReadString("value", text));
    EXPECT_EQ(text, nullptr);
}

// The rules for a missing "type" or "value", on complete and partial streams.
TEST(DataBufferSerialization, MissingValuesFollowThePartialFlag)
{
    using Setup = std::function<void(CDataBuffer&)>;
    const Setup holdsDouble = [](CDataBuffer& b) { b.WriteDouble(1); };
    const Setup holdsString = [](CDataBuffer& b) { b.WriteString("keep"); };
    const Setup holdsBytes = [](CDataBuffer& b) { b.WriteData("xy", 2); };
    const Setup holdsObject = [](CDataBuffer& b) { b.WriteObject(kObjectWithN); };
    // A null type means the row writes no "type" entry at all, which is not the same as the stored
    // name "None".
    const char* noType = nullptr;
    // Each row starts from a held value, builds a stream and states the result and what the buffer
    // holds afterwards. A missing or unknown type name on a complete stream fails and keeps the
    // old value. Once a known type is read, a kind change drops the old value: a held string with
    // type "Float64" and no value ends as "None" even on a partial stream. With the kind
    // unchanged, a partial stream keeps the old value, so a held 1.0 stays 1.0, though only
    // strings, bytes and objects report that as success.
    const struct
    {
        Setup setup;
        const char* type;
        std::function<void(CMemDataObject&)> value;
        bool partial;
        bool result;
        const char* after;
    } rows[] = {
        {holdsString, "Float64", [](CMemDataObject& s) { s.WriteDouble("value", 2.5); }, false, true,
         "Float64:2.500000"},
        {holdsString, noType, [](CMemDataObject& s) { s.WriteDouble("value", 2.5); }, false, false,
         "String:keep"},
        {holdsString, "Double", [](CMemDataObject& s) { s.WriteDouble("value", 2.5); }, false, false,
         "String:keep"},
        {holdsDouble, noType, [](CMemDataObject& s) { s.WriteDouble("value", 2.5); }, true, true,
         "Float64:2.500000"},
        {holdsDouble, "Float64", nullptr, true, false, "Float64:1.000000"},
        {holdsString, "Float64", nullptr, true, false, "None"},
        {holdsDouble, "Float64", nullptr, false, false, "None"},
        {holdsDouble, "Float64", [](CMemDataObject& s) { s.WriteFloat("value", 2.5f); }, false, false,
         "None"},
        {holdsDouble, "None", nullptr, false, true, "None"},
        {holdsString, "String", nullptr, true, true, "String:keep"},
        {holdsString, "String", nullptr, false, false, "None"},
        {holdsString, noType, [](CMemDataObject& s) { s.WriteString("value", "new"); }, true, false,
         "String:new"},
        {holdsString, noType, nullptr, true, false, "String:keep"},
        {holdsDouble, "String", [](CMemDataObject& s) { s.WriteString("value", nullptr); }, false, true,
         "String:null"},
        {holdsDouble, "Bytes", [](CMemDataObject& s) { s.WriteData("value", "abc", 3); }, false, true,
         "Bytes:3"},
        {holdsBytes, "Bytes", nullptr, true, true, "Bytes:2"},
        {holdsBytes, "Bytes", nullptr, false, false, "None"},
        {holdsObject, "Object", nullptr, true, true, "Object{n=1}"},
        {holdsObject, "Object", nullptr, false, false, "None"},
        {holdsDouble, "Object", nullptr, true, false, "None"},
    };
    int index = 0;
    for (const auto& row : rows)
    {
        CDataBuffer buffer;
        row.setup(buffer);
        CMemDataObject stream;
        // The flag marks the stream as partial, where entries may be left out; it has to be set
        // before the buffer reads from it.
        stream.SetFlag(row.partial);
        if (row.type != nullptr)
        {
            stream.WriteString("type", row.type);
        }
        // A row with nullptr here holds an empty std::function, which tests as false, so the
        // stream gets no "value" entry.
        if (row.value)
        {
            row.value(stream);
        }
        EXPECT_EQ(buffer.DeSerialize(stream), row.result) << "row " << index;
        EXPECT_EQ(Describe(buffer), row.after) << "row " << index;
        ++index;
    }
}

TEST(DataBufferSerialization, AnObjectValueRestoresItsChildInPlace)
{
    CDataBuffer source;
    source.WriteObject(kObjectWithN);
    CMemDataObject stored;
    ASSERT_TRUE(source.Serialize(stored));

    CDataBuffer target;
    // The child starts with n = 7, so finding 1 afterwards proves that the load replaced the
    // number and did not just keep the child.
    target.WriteObject(CLambdaWriter([](IWriteDataStream& stream) { return stream.WriteInt("n", 7); }));
    EXPECT_TRUE(target.DeSerialize(stored));
    EXPECT_EQ(Describe(target), "Object{n=1}");

    // A buffer without any child must end up the same, so loading can't depend on an object having
    // been written before.
    CDataBuffer fresh;
    EXPECT_TRUE(fresh.DeSerialize(stored));
    EXPECT_EQ(Describe(fresh), "Object{n=1}");
}

TEST(DataBufferSerialization, AChildTheStreamCannotHoldFailsTheSave)
{
    CDataBuffer source;
    // A name with spaces is not a valid XML attribute name. Writing into the buffer does not
    // report the child's trouble, so the save into the XML stream is where the failure has to
    // show.
    source.WriteObject(CLambdaWriter([](IWriteDataStream& stream) { return stream.WriteInt("not a name", 1); }));
    CXmlDataObject stored("Preset", kXmlAttributes);
    EXPECT_FALSE(source.Serialize(stored));
}

TEST(DataBufferRegistration, TheRegistryMakesEmptyBuffers)
{
    const char* id = Orvik::Runtime::TTypeIdentity<CDataBuffer>::Id;
    EXPECT_STREQ(id, "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}");
    ASSERT_TRUE(Orvik::Runtime::IsClassRegistered(id, id));
    // The registry returns a new object that the caller owns, so it goes straight into a
    // unique_ptr and is deleted even when a later check fails.
    std::unique_ptr<CDataBuffer> buffer(
        static_cast<CDataBuffer*>(Orvik::Runtime::CreateRegisteredObject(id, id)));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetTypeCode(), kDataNone);
    EXPECT_EQ(buffer->GetLength(), 0u);
    EXPECT_EQ(buffer->GetContext(), nullptr);
    EXPECT_STREQ(buffer->GetTypeId(), id);
}
} // namespace
