/*
 * Checks the adapters that bind a data stream to one entry name, so that a value can be written or
 * read without naming it again. The writer and the reader are built over the same stream, and what
 * one stores under the name the other must find there. Flag, context and failures come from the
 * stream behind the adapter. Objects are the special case: with an empty name they share the
 * stream's own level instead of getting a child.
 */
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CReadDataStreamAttribute.h"
#include "foundation/serialization/CWriteDataStreamAttribute.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/tests/SerializationLambdas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::Serialization;
using Orvik::Serialization::Testing::CLambdaReader;
using Orvik::Serialization::Testing::CLambdaWriter;

std::string ToString(const CXmlDataObject& data)
{
    char* text = nullptr;
    data.ToText(text);
    // Takes over the array from ToText. The returned std::string is built from it before this
    // owner is destroyed, so the copy is complete when the array is freed.
    const std::unique_ptr<char[]> owned(text);
    return text;
}

TEST(DataStreamAttributes, EveryKindGoesToTheStreamUnderTheName)
{
    CMemDataObject memory;
    // The same name is used for all kinds below, so each write also has to replace an entry of
    // another kind.
    CWriteDataStreamAttribute writer(memory, "v");
    const std::int64_t wide = -5;
    EXPECT_TRUE(writer.WriteInt64(wide));
    CReadDataStreamAttribute reader(memory, "v");
    std::int64_t readWide = 0;
    EXPECT_TRUE(reader.ReadInt64(readWide));
    EXPECT_EQ(readWide, -5);
    int number = 3;
    // The entry holds a 64-bit integer, and -5 would fit an int, but the narrower read is still
    // refused and leaves the 3 in place.
    EXPECT_FALSE(reader.ReadInt(number));
    EXPECT_EQ(number, 3);

    EXPECT_TRUE(writer.WriteData("ab", 2));
    unsigned char* bytes = nullptr;
    int size = 0;
    EXPECT_TRUE(reader.ReadData(bytes, size));
    const std::unique_ptr<unsigned char[]> owned(bytes);
    EXPECT_EQ(size, 2);

    EXPECT_TRUE(writer.WriteString("text"));
    char* text = nullptr;
    EXPECT_TRUE(reader.ReadString(text));
    const std::unique_ptr<char[]> ownedText(text);
    EXPECT_STREQ(text, "text");

    EXPECT_TRUE(writer.WriteBool(true));
    bool flag = false;
    EXPECT_TRUE(reader.ReadBool(flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(writer.WriteFloat(0.5f));
    float single = 0;
    EXPECT_TRUE(reader.ReadFloat(single));
    EXPECT_EQ(single, 0.5f);
    EXPECT_TRUE(writer.WriteDouble(0.25));
    double real = 0;
    EXPECT_TRUE(reader.ReadDouble(real));
    EXPECT_EQ(real, 0.25);
    EXPECT_TRUE(writer.WriteInt(8));
    // The same reader that refused this read earlier now succeeds, since it looks the entry up in
    // the stream on each call.
    EXPECT_TRUE(reader.ReadInt(number));
    EXPECT_EQ(number, 8);
}

TEST(DataStreamAttributes, FlagContextAndMissingEntriesAreTheStreams)
{
    Orvik::Containers::CNamedAttributes context;
    CXmlDataObject data("R", kXmlAttributes);
    data.SetContext(&context);
    CReadDataStreamAttribute reader(data, "missing");
    EXPECT_EQ(reader.GetContext(), &context);
    EXPECT_FALSE(reader.GetFlag());
    double value = 1.0;
    EXPECT_FALSE(reader.ReadDouble(value));
    EXPECT_EQ(value, 1.0);
    // The callback itself would report success, so the failure can only come from the missing
    // child.
    CLambdaReader object([](const IReadDataStream&) { return true; });
    EXPECT_FALSE(reader.ReadObject(object));
}

TEST(DataStreamAttributes, ObjectsUnderEmptyNameSitBesideTheStreamsValues)
{
    const CLambdaWriter object([](IWriteDataStream& stream) { return stream.WriteInt("inner", 1); });
    CXmlDataObject data("R", kXmlAttributes);
    data.WriteInt("outer", 0);
    // The empty name puts "inner" directly on the root beside "outer", while the name "child"
    // creates a nested element. The expected text shows both: the root has two attributes, and the
    // child has its own "inner".
    EXPECT_TRUE(CWriteDataStreamAttribute(data, "").WriteObject(object));
    EXPECT_TRUE(CWriteDataStreamAttribute(data, "child").WriteObject(object));
    EXPECT_EQ(
        ToString(data),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R outer=\"0\" inner=\"1\"><child inner=\"1\"/></R>");

    int direct = 0;
    CLambdaReader readDirect([&](const IReadDataStream& stream) { return stream.ReadInt("outer", direct); });
    // A null name acts like the empty one: the reader gets the root level, where "outer" can be
    // found.
    EXPECT_TRUE(CReadDataStreamAttribute(data, nullptr).ReadObject(readDirect));
    int nested = 0;
    CLambdaReader readNested([&](const IReadDataStream& stream) { return stream.ReadInt("inner", nested); });
    EXPECT_TRUE(CReadDataStreamAttribute(data, "child").ReadObject(readNested));
    EXPECT_EQ(nested, 1);
}
} // namespace
