/*
 * Checks a data stream that holds nothing: it reports the flag and context it was built with, and
 * every read and write on it fails. Failing is not enough, as a failed read must also leave the
 * caller's variables as they were, and no reader or writer object may be called. The tests
 * therefore preset each output with a recognisable value and pass in a helper that counts its
 * calls.
 */
#include "foundation/serialization/CEmptyDataObject.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/ISerialize.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using Orvik::Containers::CNamedAttributes;
using Orvik::Serialization::CEmptyDataObject;
using Orvik::Serialization::IDeSerialize;
using Orvik::Serialization::IReadDataStream;
using Orvik::Serialization::ISerialize;
using Orvik::Serialization::IWriteDataStream;

// Counts its calls: a stream must not run a reader or writer for a value it does not hold.
struct CCountingReaderWriter : IDeSerialize, ISerialize
{
    // The comma expression counts the call and then returns true, so a wrong call would look like
    // a success as well as raise the count.
    bool DeSerialize(const IReadDataStream&) override { return ++m_calls, true; }
    bool Serialize(IWriteDataStream&) const override { return ++m_calls, true; }
    // Mutable because Serialize is const and still has to count.
    mutable int m_calls = 0;
};

TEST(EmptyDataObject, AnswersWithTheFlagAndContextItWasGiven)
{
    CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", "Preset");
    for (const bool partial : {false, true})
    {
        const CEmptyDataObject stream(&context, partial);
        const IReadDataStream& reader = stream;
        // The same object is seen through both of its interfaces, and each must return the very
        // context pointer that was passed in, not a copy.
        const IWriteDataStream& writer = stream;
        EXPECT_EQ(reader.GetFlag(), partial);
        EXPECT_EQ(reader.GetContext(), &context);
        EXPECT_EQ(writer.GetContext(), &context);
        EXPECT_TRUE(reader.GetContext()->Equals("ApplicativeContext", "Preset"));
    }
    // A stream without a context is allowed and says so with null.
    EXPECT_EQ(CEmptyDataObject(nullptr, false).GetContext(), nullptr);
}

TEST(EmptyDataObject, EveryReadFailsAndLeavesItsOutputsUntouched)
{
    const CEmptyDataObject stream(nullptr, true);
    CCountingReaderWriter reader;
    // Each output starts with a value of its own, so a stray write, even of zero or null, shows up
    // in the checks at the end.
    unsigned char marker = 0;
    unsigned char* block = &marker;
    std::int64_t size64 = 11;
    int size32 = 12;
    char text = 0;
    char* string = &text;
    double number = 1.5;
    float single = 2.5f;
    std::int64_t wide = 13;
    int integer = 14;
    bool flag = true;
    unsigned char buffer[4] = {1, 2, 3, 4};
    std::int64_t bufferSize = sizeof buffer;

    EXPECT_FALSE(stream.ReadObject("v", reader));
    EXPECT_FALSE(stream.ReadData("v", block, size64));
    EXPECT_FALSE(stream.ReadData("v", block, size32));
    EXPECT_FALSE(stream.ReadString("v", string));
    EXPECT_FALSE(stream.ReadDouble("v", number));
    EXPECT_FALSE(stream.ReadFloat("v", single));
    EXPECT_FALSE(stream.ReadInt64("v", wide));
    EXPECT_FALSE(stream.ReadInt("v", integer));
    EXPECT_FALSE(stream.ReadBool("v", flag));
    // The cast selects the overload that takes a caller's buffer; the calls above pass a block
    // pointer that a successful read could change.
    EXPECT_FALSE(stream.ReadData("v", static_cast<void*>(buffer), bufferSize));
    EXPECT_FALSE(stream.ReadData("v", nullptr, bufferSize)) << "a size query of a missing value fails";

    EXPECT_EQ(reader.m_calls, 0);
    EXPECT_EQ(block, &marker);
    EXPECT_EQ(size64, 11);
    EXPECT_EQ(size32, 12);
    EXPECT_EQ(string, &text);
    EXPECT_EQ(number, 1.5);
    EXPECT_EQ(single, 2.5f);
    EXPECT_EQ(wide, 13);
    EXPECT_EQ(integer, 14);
    EXPECT_TRUE(flag);
    EXPECT_EQ(buffer[0], 1);
    // Still the size of the buffer, four bytes, after both the failed read and the failed size
    // query.
    EXPECT_EQ(bufferSize, 4);
}

TEST(EmptyDataObject, EveryWriteFailsWithoutRunningTheWriter)
{
    CEmptyDataObject stream(nullptr, false);
    // Passed as const, so only its mutable counter can show a call.
    const CCountingReaderWriter writer;
    const unsigned char bytes[2] = {1, 2};
    EXPECT_FALSE(stream.WriteObject("v", writer));
    EXPECT_FALSE(stream.WriteData("v", bytes, 2));
    EXPECT_FALSE(stream.WriteString("v", "text"));
    EXPECT_FALSE(stream.WriteDouble("v", 1.0));
    EXPECT_FALSE(stream.WriteFloat("v", 1.0f));
    EXPECT_FALSE(stream.WriteInt64("v", std::int64_t{1}));
    EXPECT_FALSE(stream.WriteInt("v", 1));
    EXPECT_FALSE(stream.WriteBool("v", true));
    EXPECT_EQ(writer.m_calls, 0);
}
} // namespace
