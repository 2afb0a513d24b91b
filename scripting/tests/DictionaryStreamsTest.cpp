/*
 * Checks the two streams that keep serialized values in a script dictionary. The tests write
 * through the write stream or place entries in the dictionary directly, then read them back
 * through a read stream over the same dictionary. They cover number conversion, text parsing,
 * bytes held as Base64 text, and nested objects with their context. The fixture's engine supplies
 * the type ids and has to outlive the dictionary, which TearDown releases before the engine member
 * is destroyed.
 */
#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/ISerialize.h"
#include "scripting/addons/CASDictionaryReadDataStream.h"
#include "scripting/addons/CASDictionaryWriteDataStream.h"
#include "scripting/engine/CASEngine.h"

#include <gtest/gtest.h>

#include <scriptdictionary.h>

#include <functional>
#include <memory>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
// An object whose serialization is a callable.
struct CObject : Serialization::ISerialize, Serialization::IDeSerialize
{
    // Both callables must be set before the matching method is called, as an empty std::function
    // throws.
    std::function<bool(Serialization::IWriteDataStream&)> write;
    std::function<bool(const Serialization::IReadDataStream&)> read;
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return write(stream); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override { return read(stream); }
};

class DictionaryStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Init(nullptr, true, false));
        // Create hands back one reference, which the fixture holds until TearDown.
        dictionary = CScriptDictionary::Create(engine.GetEngine());
    }
    void TearDown() override { dictionary->Release(); }

    void SetText(CScriptDictionary& target, const char* key, const std::string& text)
    {
        // Set takes a pointer to non-const data, hence the local copy. The dictionary stores its
        // own copy of the string, so this one may end with the call.
        std::string value = text;
        target.Set(key, &value, engine.GetStringTypeId());
    }

    const char* ContextValue(const Containers::IConstNamedAttributes* context, const char* name)
    {
        return context != nullptr ? context->GetValue(name) : nullptr;
    }

    CASEngine engine;
    CScriptDictionary* dictionary = nullptr;
};

TEST_F(DictionaryStreams, NumbersConvertBetweenTheirForms)
{
    CASDictionaryWriteDataStream writer(engine.GetEngine(), dictionary);
    EXPECT_TRUE(writer.WriteInt("int", 7));
    EXPECT_TRUE(writer.WriteFloat("float", 2.5f));
    EXPECT_TRUE(writer.WriteBool("bool", true));
    EXPECT_TRUE(writer.WriteInt("twice", 1));
    // Writing a key again replaces its value, so the later read gives 2.
    EXPECT_TRUE(writer.WriteInt("twice", 2));
    const CASDictionaryReadDataStream reader(engine.GetEngine(), dictionary);
    int i = 0;
    std::int64_t wide = 0;
    double real = 0;
    float single = 0;
    bool flag = false;
    EXPECT_TRUE(reader.ReadInt("int", i));
    // The entry written as an int can also be read as a wider integer or a double.
    EXPECT_TRUE(reader.ReadInt64("int", wide));
    EXPECT_TRUE(reader.ReadDouble("int", real));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(wide, 7);
    EXPECT_EQ(real, 7.0);
    EXPECT_TRUE(reader.ReadFloat("float", single));
    EXPECT_EQ(single, 2.5f);
    EXPECT_TRUE(reader.ReadBool("bool", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(reader.ReadInt("twice", i));
    EXPECT_EQ(i, 2);
    // A failed read must leave the output alone, so a default set by the caller survives.
    i = 99;
    EXPECT_FALSE(reader.ReadInt("missing", i));
    EXPECT_EQ(i, 99);
}

TEST_F(DictionaryStreams, TextsAreParsedInTheClassicLocale)
{
    // Integer parsing stops at the first character that does not fit, so 42abc gives 42, while abc
    // has no digits and fails. As a bool, 0 and 1 are accepted, but 42 and the word true are not.
    const struct
    {
        const char* text;
        bool intRead;
        int intValue;
        bool boolRead;
        bool boolValue;
    } cases[] = {
        {"42", true, 42, false, false}, {"42abc", true, 42, false, false}, {"abc", false, 0, false, false},
        {"1", true, 1, true, true},     {"0", true, 0, true, false},       {"true", false, 0, false, false},
    };
    for (const auto& c : cases)
    {
        SetText(*dictionary, "key", c.text);
        const CASDictionaryReadDataStream reader(engine.GetEngine(), dictionary);
        int value = 0;
        bool flag = false;
        EXPECT_EQ(reader.ReadInt("key", value), c.intRead) << c.text;
        if (c.intRead)
        {
            EXPECT_EQ(value, c.intValue) << c.text;
        }
        // The read and its value are checked together: a successful read with the wrong flag
        // counts as false and fails a row that expects success.
        EXPECT_EQ(reader.ReadBool("key", flag) && flag == c.boolValue, c.boolRead) << c.text;
    }
    // The dot is the decimal point and the trailing x is ignored, so 2.5e1 gives 25.
    SetText(*dictionary, "real", "2.5e1x");
    double real = 0;
    EXPECT_TRUE(CASDictionaryReadDataStream(engine.GetEngine(), dictionary).ReadDouble("real", real));
    EXPECT_EQ(real, 25.0);
}

TEST_F(DictionaryStreams, BytesTravelAsBase64)
{
    const unsigned char bytes[] = {0, 1, 2, 250, 251};
    CASDictionaryWriteDataStream writer(engine.GetEngine(), dictionary);
    EXPECT_TRUE(writer.WriteData("bytes", bytes, sizeof bytes));
    const CASDictionaryReadDataStream reader(engine.GetEngine(), dictionary);
    char* text = nullptr;
    ASSERT_TRUE(reader.ReadString("bytes", text));
    // The bytes 0, 1, 2 give AAEC. The 16 bits of 250 and 251, filled up with two zero bits, split
    // into 62, 47 and 44, which are +, v and s, and one = pads the group to four characters.
    EXPECT_STREQ(text, "AAEC+vs=");
    // ReadString allocates the text with new[], and the caller has to free it; the same holds for
    // the first form of ReadData below.
    delete[] text;

    unsigned char* copy = nullptr;
    std::int64_t size = 0;
    ASSERT_TRUE(reader.ReadData("bytes", copy, size));
    // Strings built from ranges keep the zero byte at the start, where a comparison of C strings
    // would stop.
    EXPECT_EQ(std::string(copy, copy + size), std::string(bytes, bytes + sizeof bytes));
    delete[] copy;

    std::int64_t needed = 0;
    // A null buffer asks for the size alone and counts as success.
    EXPECT_TRUE(reader.ReadData("bytes", static_cast<void*>(nullptr), needed));
    EXPECT_EQ(needed, 5);
    unsigned char buffer[5] = {};
    std::int64_t small = 4;
    // Four bytes are too few for five: the call fails but sets the size to what is needed, so a
    // caller can allocate and try again.
    EXPECT_FALSE(reader.ReadData("bytes", static_cast<void*>(buffer), small));
    EXPECT_EQ(small, 5);
    std::int64_t enough = 5;
    EXPECT_TRUE(reader.ReadData("bytes", static_cast<void*>(buffer), enough));
    EXPECT_EQ(buffer[4], 251);
}

TEST_F(DictionaryStreams, TextThatIsNotBase64IsNoData)
{
    // The first text has a length that is no multiple of four, the second holds a character
    // outside the alphabet, and the third would be valid without its space.
    for (const char* text : {"abc", "ab!=", "Zm9v YmFy"})
    {
        SetText(*dictionary, "bytes", text);
        const CASDictionaryReadDataStream reader(engine.GetEngine(), dictionary);
        unsigned char* data = nullptr;
        std::int64_t size = -1;
        int narrow = -1;
        EXPECT_FALSE(reader.ReadData("bytes", data, size)) << text;
        EXPECT_FALSE(reader.ReadData("bytes", data, narrow)) << text;
        std::int64_t needed = 0;
        // Even the size query fails, so no length is reported as valid for malformed text.
        EXPECT_FALSE(reader.ReadData("bytes", static_cast<void*>(nullptr), needed)) << text;
        EXPECT_EQ(data, nullptr);
    }
}

TEST_F(DictionaryStreams, ObjectsNestAndOnlyReadersSeeTheRootContext)
{
    CScriptDictionary* metadata = CScriptDictionary::Create(engine.GetEngine());
    SetText(*metadata, "purpose", "undo");
    metadata->Set("number", asINT64(3));
    // For a handle type, Set takes the address of the pointer and adds its own reference, so the
    // local one is released afterwards.
    dictionary->Set("[@METADATA]", &metadata, engine.GetEngine()->GetTypeIdByDecl("dictionary@"));
    metadata->Release();

    CObject inner;
    // Starting from a text that is not null shows that the callable ran and really saw a null
    // context.
    const char* seenByWriter = "unset";
    inner.write = [&](Serialization::IWriteDataStream& stream)
    {
        seenByWriter = ContextValue(stream.GetContext(), "purpose");
        return stream.WriteInt("value", 5);
    };
    CObject failing;
    // The callable writes a value before reporting failure, so the check below proves that a
    // half-written object is not stored under its key.
    failing.write = [](Serialization::IWriteDataStream& stream)
    { return stream.WriteInt("value", 1) && false; };
    CASDictionaryWriteDataStream writer(engine.GetEngine(), dictionary);
    EXPECT_STREQ(ContextValue(writer.GetContext(), "purpose"), "undo");
    EXPECT_TRUE(writer.WriteObject("inner", inner));
    EXPECT_EQ(seenByWriter, nullptr) << "a nested writer has no context";
    EXPECT_FALSE(writer.WriteObject("failing", failing));
    EXPECT_FALSE(dictionary->Exists("failing"));

    const CASDictionaryReadDataStream reader(engine.GetEngine(), dictionary);
    const Containers::IConstNamedAttributes* context = reader.GetContext();
    ASSERT_NE(context, nullptr);
    EXPECT_STREQ(context->GetValue("purpose"), "undo");
    // The entry exists, but as an integer, so looking it up as an attribute gives null.
    EXPECT_EQ(context->GetValue("number"), nullptr) << "only text entries are attributes";
    int value = 0;
    const char* seenByReader = nullptr;
    inner.read = [&](const Serialization::IReadDataStream& stream)
    {
        seenByReader = ContextValue(stream.GetContext(), "purpose");
        return stream.ReadInt("value", value);
    };
    EXPECT_TRUE(reader.ReadObject("inner", inner));
    EXPECT_EQ(value, 5);
    // Unlike the nested writer, the nested reader passes on the root's context.
    EXPECT_STREQ(seenByReader, "undo");
    EXPECT_FALSE(reader.ReadObject("missing", inner));
}
} // namespace
} // namespace Orvik::AngelScriptEngine
