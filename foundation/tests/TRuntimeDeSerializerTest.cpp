/*
 * Tests storing an object together with its class id and reading it back through a base-class
 * pointer. Writing puts a null mark, the class id and a content entry into a data object; reading
 * uses them to clear the slot, fill the object already there or create a new one. The fixture
 * parses short XML texts and passes the partial flag through the stream, since that flag decides
 * whether missing marks are an error. A log of created objects shows when the reader made
 * something, even if it was deleted again.
 */
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CTypeDeSerializerTester.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/TextEncodings.h"
#include "foundation/serialization/TypedValue.h"
#include "foundation/tests/SerializationLambdas.h"
#include "foundation/tests/XmlTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Serialization;
using namespace Orvik::Serialization::XmlTesting;
using Orvik::Serialization::Testing::CLambdaWriter;

// ToText hands over an array that the caller must free. The returned string is built from the text
// before the owner goes out of scope and deletes it.
std::string DocumentText(const CXmlDataObject& data)
{
    char* text = nullptr;
    data.ToText(text);
    const std::unique_ptr<char[]> owned(text);
    return text;
}

// Remembers every object the reader creates.
class CCreationLog : public Orvik::Core::TIArgCommand<IShape*>
{
public:
    void Execute(IShape* shape) override { m_created.push_back(shape); }
    std::vector<IShape*> m_created;
};

class TypedValues : public ::testing::Test
{
protected:
    // The shape classes have to be registered before a reader can turn a stored class id into an
    // object.
    void SetUp() override { RegisterTestShapes(); }

    // Reads the typed value "v" of the text into the slot.
    bool Read(const char* body, IShape*& slot, bool partial = false, CCreationLog* log = nullptr)
    {
        // The document is a member because the stream works on its elements; it must stay alive
        // for the whole read.
        m_document.Parse(body);
        CXmlBaseDataObject stream(m_document.RootElement(), kXmlAttributes, nullptr, partial);
        // The reader gets the address of the slot, so it can replace or clear the caller's pointer
        // as well as fill the object behind it.
        TRuntimeDeSerializer<IShape> reader(&slot, log);
        return stream.ReadObject("v", reader);
    }

    std::string ContentName(const char* classId) { return MakeTypedContentName(classId).GetCString(); }

    tinyxml2::XMLDocument m_document;
};

TEST_F(TypedValues, StoredFormInTheAttributeLayout)
{
    CCircle circle;
    circle.m_radius = 2;
    CXmlDataObject data("Preset", kXmlAttributes);
    ASSERT_TRUE(data.WriteObject("curve", CTypeSerializer(&circle)));
    ASSERT_TRUE(data.WriteObject("none", CTypeSerializer(nullptr)));
    const std::string content = ContentName(kCircleId);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Ten characters carry 60 bits: the seven letters of "content" and the upper half of the
    // brace.
    EXPECT_EQ(content.rfind("Y29udGVudH", 0), 0u);
    EXPECT_EQ(DocumentText(data),
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Preset><curve isNull=\"0\" "
                          "type=\"") +
                  kCircleId + "\"><" + content + " radius=\"2\"/></curve><none isNull=\"1\"/></Preset>");
    // Eight bytes are 64 bits, so the eleventh character holds the last four bits and two zero
    // bits. The prefix therefore matches only while the character after the brace in the class id
    // begins with two zero bits, as a digit does and a letter does not.
    char* plain = EncodeBase64Name("content{", 8);
    EXPECT_EQ(content.rfind(plain, 0), 0u);
    delete[] plain;
}

TEST_F(TypedValues, RoundTripCreatesTheStoredClass)
{
    CRectangle rectangle;
    rectangle.m_width = 4;
    rectangle.m_height = 6;
    CXmlDataObject data("R", kXmlAttributes);
    ASSERT_TRUE(data.WriteObject("v", CTypeSerializer(&rectangle)));
    IShape* slot = nullptr;
    CCreationLog log;
    TRuntimeDeSerializer<IShape> reader(&slot, &log);
    ASSERT_TRUE(data.ReadObject("v", reader));
    // A created object is left to the caller, so it is taken into ownership before the first
    // assertion that could leave the test.
    const std::unique_ptr<IShape> owned(slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot->GetTypeId(), kRectangleId);
    EXPECT_EQ(slot->Area(), 24.0);
    ASSERT_EQ(log.m_created.size(), 1u);
    EXPECT_EQ(log.m_created[0], slot);
}

TEST_F(TypedValues, NullIsWrittenAloneAndReadAsNull)
{
    CCircle circle;
    // The slot starts with a stack object: the reader may clear the pointer but must not delete
    // what it pointed to. The type next to the null mark is not looked at, as "x" does no harm.
    IShape* slot = &circle;
    EXPECT_TRUE(Read("<R><v isNull=\"1\" type=\"x\"/></R>", slot));
    EXPECT_EQ(slot, nullptr);
    CMemDataObject memory;
    ASSERT_TRUE(CTypeSerializer(nullptr).Serialize(memory));
    EXPECT_TRUE(memory.HasValue("isNull"));
    EXPECT_FALSE(memory.HasValue("type"));
}

TEST_F(TypedValues, SameClassIsFilledInPlace)
{
    CCircle circle;
    IShape* slot = &circle;
    // The stored id equals the class of the object in the slot, so that object is filled and the
    // pointer stays the same; no new circle is created.
    const std::string body = "<R><v isNull=\"0\" type=\"" + std::string(kCircleId) + "\"><" +
                             ContentName(kCircleId) + " radius=\"5\"/></v></R>";
    EXPECT_TRUE(Read(body.c_str(), slot));
    EXPECT_EQ(slot, &circle);
    EXPECT_EQ(circle.m_radius, 5.0);
}

TEST_F(TypedValues, PlainContentNameIsAccepted)
{
    IShape* slot = nullptr;
    // The content entry may be called just "content" instead of carrying the encoded class id.
    const std::string body =
        "<R><v isNull=\"0\" type=\"" + std::string(kCircleId) + "\"><content radius=\"1.5\"/></v></R>";
    EXPECT_TRUE(Read(body.c_str(), slot));
    const std::unique_ptr<IShape> owned(slot);
    ASSERT_NE(slot, nullptr);
    // The shape's area is 3 times the squared radius, here 6.75, which a double holds exactly, so
    // plain equality works.
    EXPECT_EQ(slot->Area(), 3.0 * 1.5 * 1.5);
}

TEST_F(TypedValues, UnknownOrForeignClassesLeaveTheSlotEmpty)
{
    CCircle circle;
    for (const char* type : {kLabelId, "{00000000-0000-0000-0000-000000000000}", ""})
    {
        // Each round starts from a filled slot, so a null afterwards proves that the failed read
        // cleared it. The circle is on the stack and has to survive all rounds.
        IShape* slot = &circle;
        const std::string body = "<R><v isNull=\"0\" type=\"" + std::string(type) + "\"><content/></v></R>";
        EXPECT_FALSE(Read(body.c_str(), slot)) << type;
        EXPECT_EQ(slot, nullptr) << type;
    }
}

TEST_F(TypedValues, NewObjectThatFailsToReadIsDeleted)
{
    // A rectangle without "width" fails; the leak checker sees that it is deleted.
    IShape* slot = nullptr;
    // The log is told about the rectangle before its content is read, so it still has one entry
    // after the failure. That pointer is already dangling, so only the number of entries may be
    // checked.
    CCreationLog log;
    const std::string body =
        "<R><v isNull=\"0\" type=\"" + std::string(kRectangleId) + "\"><content height=\"2\"/></v></R>";
    EXPECT_FALSE(Read(body.c_str(), slot, false, &log));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(log.m_created.size(), 1u);
}

TEST_F(TypedValues, MissingIsNullOrTypeFollowsThePartialFlag)
{
    const std::string body = "<R><v><" + ContentName(kCircleId) + " radius=\"7\"/></v></R>";
    CCircle circle;
    IShape* slot = &circle;
    // Without the partial flag the missing marks end the read before the content is reached, so
    // the radius is still 0.
    EXPECT_FALSE(Read(body.c_str(), slot, false));
    EXPECT_EQ(circle.m_radius, 0.0);
    // With the flag set, the object in the slot stands in for the missing class id and receives
    // the radius 7.
    EXPECT_TRUE(Read(body.c_str(), slot, true));
    EXPECT_EQ(slot, &circle);
    EXPECT_EQ(circle.m_radius, 7.0);
    IShape* empty = nullptr;
    // Even a partial read needs a class from somewhere: with no stored id and an empty slot there
    // is nothing to create.
    EXPECT_FALSE(Read(body.c_str(), empty, true));
    EXPECT_FALSE(Read("<R><v isNull=\"0\"/></R>", slot, false));
    // A reader without a slot address has nowhere to put a result and must report failure instead
    // of writing through null.
    TRuntimeDeSerializer<IShape> noSlot(nullptr);
    CMemDataObject memory;
    EXPECT_FALSE(noSlot.DeSerialize(memory));
}

TEST_F(TypedValues, TesterRecordsWhatTheEntryHolds)
{
    struct Case
    {
        const char* body;
        bool partial;
        bool hasIsNull;
        bool hasType;
    };
    // The last row has both attributes, yet neither is reported: the tester looks for them only in
    // a partial stream.
    const Case cases[] = {{"<R><v isNull=\"0\" type=\"t\"/></R>", true, true, true},
                          {"<R><v type=\"t\"/></R>", true, false, true},
                          {"<R><v isNull=\"0\" type=\"t\"/></R>", false, false, false}};
    for (const Case& test : cases)
    {
        m_document.Parse(test.body);
        CXmlBaseDataObject stream(m_document.RootElement(), kXmlAttributes, nullptr, test.partial);
        CTypeDeSerializerTester tester;
        EXPECT_FALSE(tester.WasTested());
        EXPECT_TRUE(stream.ReadObject("v", tester));
        EXPECT_TRUE(tester.WasTested());
        // The flag reported by the tester is that of the stream it was given, so it must equal the
        // row's partial setting.
        EXPECT_EQ(tester.GetFlag(), test.partial);
        EXPECT_EQ(tester.HasIsNull(), test.hasIsNull) << test.body;
        EXPECT_EQ(tester.HasType(), test.hasType) << test.body;
    }
}
} // namespace
