/*
 * Runs CObjectClipboard against CMemoryClipboard, a clipboard in memory that the tests can inspect
 * and fill by hand. Copying writes an object as compact XML and stores it under a format name made
 * of a prefix, a kind and a type id. Pasting picks a format by kind and type and reads its XML
 * into an existing object. CreateObject makes an object of the class named in the XML, which a
 * following Paste fills. Matching by interface and creating objects need the registered shapes, so
 * the fixture registers them first.
 */
#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/serialization/IClipboard.h"
#include "foundation/tests/CMemoryClipboard.h"
#include "foundation/tests/SerializationLambdas.h"
#include "foundation/tests/XmlTestObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Orvik::Serialization;
using namespace Orvik::Serialization::XmlTesting;
using Orvik::Serialization::Testing::CLambdaReader;
using Orvik::Serialization::Testing::CLambdaWriter;

using Orvik::Serialization::Testing::CMemoryClipboard;

// Ends with the opening bracket; the kind, "]-" and the type id follow it. A copy of kind "K"
// without a type is therefore stored under this prefix plus "K]-".
const char kPrefix[] = "_TarnwellAudio_-[";

// An object of one integer value, "a".
class CNumber : public virtual ISerializable
{
public:
    explicit CNumber(int value = 0) : m_value(value) {}
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt("a", m_value); }
    // The result of ReadInt is passed on, so a failed read makes the whole paste fail.
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("a", m_value); }
    int m_value;
};

class ObjectClipboard : public ::testing::Test
{
protected:
    // Runs before each test, so the registration must bear being repeated within one process.
    void SetUp() override { RegisterTestShapes(); }

    CMemoryClipboard m_system;
    // Must stay below m_system: members are built in the order of their declaration and destroyed
    // in reverse, so the clipboard this one refers to outlives it.
    CObjectClipboard m_clipboard{m_system};
};

TEST_F(ObjectClipboard, FormatNamesJoinPrefixKindAndType)
{
    Orvik::Core::CCharString name;
    MakeFormatName("{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}", "PluginName", name);
    EXPECT_STREQ(name.GetCString(), "_TarnwellAudio_-[PluginName]-{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}");
    // Null parts become empty but the brackets and dashes stay, so a name can be split the same
    // way whether or not it has a kind or type.
    MakeFormatName(nullptr, nullptr, name);
    EXPECT_STREQ(name.GetCString(), "_TarnwellAudio_-[]-");
}

TEST_F(ObjectClipboard, CopyStoresCompactXmlWithItsZero)
{
    ASSERT_TRUE(m_clipboard.Copy(CNumber(5), nullptr, "Kind"));
    CCircle circle;
    circle.m_radius = 1;
    // Unlike Copy, CopyTyped records the class in the data as DataType. Without a given type it
    // also puts the id of the object's own class into the format name. The earlier copy stays,
    // because copies add up until Clear.
    ASSERT_TRUE(m_clipboard.CopyTyped(circle, nullptr, "Shapes"));
    ASSERT_EQ(m_system.Names(), (std::vector<std::string>{std::string(kPrefix) + "Kind]-",
                                                          std::string(kPrefix) + "Shapes]-" + kCircleId}));
    const CMemoryClipboard::Bytes& plain = *m_system.Find((std::string(kPrefix) + "Kind]-").c_str());
    // The closing zero is part of the stored bytes, so it is compared too.
    EXPECT_EQ(
        std::string(plain.begin(), plain.end()),
        std::string(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ClipboardData><Data a=\"5\"/></ClipboardData>") +
            '\0');
    // Reading these bytes as a C string below relies on the stored zero.
    const CMemoryClipboard::Bytes& typed = *m_system.Find((std::string(kPrefix) + "Shapes]-" + kCircleId).c_str());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(typed.data())),
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ClipboardData "
                          "DataType=\"") +
                  kCircleId + "\"><Data radius=\"1\"/></ClipboardData>");
}

TEST_F(ObjectClipboard, CanPasteMatrix)
{
    ASSERT_TRUE(m_clipboard.Clear());
    ASSERT_TRUE(m_clipboard.Copy(CNumber(1), nullptr, "PluginParamsMap"));
    // A kind must match in full and by case, so neither "PluginParams" nor the lower-case spelling
    // fits. A null kind accepts the format whatever its kind. A format without a type id does not
    // satisfy a request for a type.
    EXPECT_TRUE(m_clipboard.CanPaste(nullptr, "PluginParamsMap"));
    EXPECT_FALSE(m_clipboard.CanPaste(nullptr, "PluginName"));
    EXPECT_FALSE(m_clipboard.CanPaste(nullptr, "pluginparamsmap"));
    EXPECT_FALSE(m_clipboard.CanPaste(nullptr, "PluginParams"));
    EXPECT_TRUE(m_clipboard.CanPaste(nullptr, nullptr));
    EXPECT_FALSE(m_clipboard.CanPaste(kShapeId, "PluginParamsMap"));
    EXPECT_FALSE(m_clipboard.CanPaste(kShapeId, nullptr));

    ASSERT_TRUE(m_clipboard.Clear());
    ASSERT_TRUE(m_clipboard.Copy(CNumber(1), kCircleId, "Shapes"));
    EXPECT_TRUE(m_clipboard.CanPaste(kCircleId, "Shapes"));
    EXPECT_TRUE(m_clipboard.CanPaste(kShapeId, "Shapes")) << "a class registered under the interface";
    EXPECT_FALSE(m_clipboard.CanPaste(kLabelInterfaceId, "Shapes"));
    EXPECT_FALSE(m_clipboard.CanPaste(kRectangleId, nullptr));
    CNumber number;
    EXPECT_FALSE(m_clipboard.Paste(number, kLabelInterfaceId, "Shapes"));
    // Only the type in the format name is matched, not the class of the target: a CNumber can be
    // filled from data stored under the circle's id, while the label interface is refused above.
    EXPECT_TRUE(m_clipboard.Paste(number, kShapeId, "Shapes"));
    EXPECT_EQ(number.m_value, 1);

    // The data is still there, but with listing switched off a query without kind and type has no
    // names to search.
    m_system.m_enumerable = false;
    EXPECT_FALSE(m_clipboard.CanPaste(nullptr, nullptr));
}

TEST_F(ObjectClipboard, ForeignAndMalformedFormatsNeverMatch)
{
    // In turn: a name without its closing bracket, a name from elsewhere, the prefix in the wrong
    // case and an empty name. None may match even a query with null kind and type.
    m_system.Put("_TarnwellAudio_-[PluginParamsMap", "x");
    m_system.Put("Orvik::Win32::CF_UNICODETEXT", "x");
    m_system.Put("_tarnwellaudio_-[K]-", "x");
    m_system.Put("", "x");
    EXPECT_FALSE(m_clipboard.CanPaste(nullptr, nullptr));
    EXPECT_FALSE(m_clipboard.CanPaste(nullptr, "PluginParamsMap"));
    CNumber number;
    EXPECT_FALSE(m_clipboard.Paste(number, nullptr, nullptr));
}

TEST_F(ObjectClipboard, PasteReadsTheFirstFormatOfTheKindWithTheContext)
{
    Orvik::Containers::CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", "Paste");
    // The stream hands out this same pointer later, so the context must live as long as pastes can
    // use it.
    m_clipboard.SetContext(&context);
    ASSERT_TRUE(m_clipboard.Copy(CNumber(1), nullptr, "First"));
    ASSERT_TRUE(m_clipboard.Copy(CNumber(2), nullptr, "Second"));
    CNumber number;
    EXPECT_TRUE(m_clipboard.Paste(number, nullptr, "Second"));
    EXPECT_EQ(number.m_value, 2);
    // With no kind given, the first format on the clipboard wins: 1 from "First", although
    // "Second" was copied later.
    EXPECT_TRUE(m_clipboard.Paste(number, nullptr, nullptr));
    EXPECT_EQ(number.m_value, 1);
    const void* seen = nullptr;
    // Reads no data and only notes the context that the stream carries while an object is being
    // read.
    CLambdaReader reader(
        [&](const IReadDataStream& stream)
        {
            seen = stream.GetContext();
            return true;
        });
    EXPECT_TRUE(m_clipboard.Paste(reader, nullptr, "First"));
    EXPECT_EQ(seen, &context);
    EXPECT_FALSE(m_clipboard.Paste(number, nullptr, "Third"));
}

TEST_F(ObjectClipboard, PasteReadsTheDataByItsLength)
{
    const std::string kind = std::string(kPrefix) + "K]-";
    const std::string xml = "<?xml version=\"1.0\"?><ClipboardData><Data a=\"7\"/></ClipboardData>";
    // The data ends at its length or at the first zero, whichever comes first. No zero, one zero,
    // and junk after a zero must all give 7.
    for (const std::string& data : {xml, xml + '\0', xml + '\0' + "<junk"})
    {
        CMemoryClipboard system;
        system.Put(kind.c_str(), data);
        CObjectClipboard clipboard(system);
        CNumber number;
        EXPECT_TRUE(clipboard.Paste(number, nullptr, "K"));
        EXPECT_EQ(number.m_value, 7);
    }
    // Empty data, a lone zero, XML that is cut off and a root without its Data element must all be
    // refused.
    for (const std::string& data : {std::string(), std::string(1, '\0'), std::string("<ClipboardData><Da"),
                                    std::string("<ClipboardData/>")})
    {
        CMemoryClipboard system;
        system.Put(kind.c_str(), data);
        CObjectClipboard clipboard(system);
        // Starts at 3 and not at the default 0, so that a failed paste which still wrote to the
        // target would be noticed.
        CNumber number(3);
        EXPECT_FALSE(clipboard.Paste(number, nullptr, "K"));
        EXPECT_EQ(number.m_value, 3);
    }
}

TEST_F(ObjectClipboard, CreateObjectMakesTheStoredClassUnderTheInterface)
{
    CRectangle rectangle;
    rectangle.m_width = 2;
    rectangle.m_height = 3;
    // The format name carries the interface id, while DataType in the XML names the rectangle.
    // That is how a request for the interface can still end in the right class.
    ASSERT_TRUE(m_clipboard.CopyTyped(rectangle, kShapeId, "Shapes"));
    EXPECT_TRUE(m_clipboard.CanCreateObject(kShapeId, "Shapes"));
    EXPECT_TRUE(m_clipboard.CanCreateObject(kShapeId, nullptr));
    EXPECT_FALSE(m_clipboard.CanCreateObject(kShapeId, "Other"));
    EXPECT_FALSE(m_clipboard.CanCreateObject(kLabelInterfaceId, "Shapes"));
    // A null interface is refused here, although CanPaste accepts a null type: the returned
    // pointer is untyped, and the caller could not tell what to cast it to.
    EXPECT_FALSE(m_clipboard.CanCreateObject(nullptr, "Shapes"));
    EXPECT_EQ(m_clipboard.CreateObject(nullptr, "Shapes"), nullptr);
    EXPECT_EQ(m_clipboard.CreateObject(kLabelInterfaceId, "Shapes"), nullptr);

    // The pointer is a void pointer to the requested interface, so the cast must name that same
    // interface. The caller owns the object.
    std::unique_ptr<IShape> shape(static_cast<IShape*>(m_clipboard.CreateObject(kShapeId, "Shapes")));
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->GetTypeId(), kRectangleId);
    // The new object still has its default values; only the paste below brings in 2 by 3, an area
    // of 6.
    EXPECT_EQ(shape->Area(), 0.0);
    EXPECT_TRUE(m_clipboard.Paste(*shape, kShapeId, "Shapes"));
    EXPECT_EQ(shape->Area(), 6.0);
}

TEST_F(ObjectClipboard, CreateObjectRefusesClassesOfOtherInterfaces)
{
    // A copy made under the interface as its type, whose stored class is not
    // registered for it.
    ASSERT_TRUE(m_clipboard.CopyTyped(CLabel(), kShapeId, "Shapes"));
    // The format name alone would match, so the answer has to come from the DataType inside the
    // XML.
    EXPECT_FALSE(m_clipboard.CanCreateObject(kShapeId, "Shapes"));
    EXPECT_EQ(m_clipboard.CreateObject(kShapeId, "Shapes"), nullptr);
    ASSERT_TRUE(m_clipboard.Clear());
    ASSERT_TRUE(m_clipboard.Copy(CNumber(1), kShapeId, "Shapes"));
    EXPECT_FALSE(m_clipboard.CanCreateObject(kShapeId, "Shapes")) << "no DataType";
    EXPECT_EQ(m_clipboard.CreateObject(kShapeId, "Shapes"), nullptr);
}

TEST_F(ObjectClipboard, KindsSelectTheirFormatWhateverTheOrder)
{
    CCircle circle;
    circle.m_radius = 1;
    CRectangle rectangle;
    rectangle.m_width = 1;
    rectangle.m_height = 1;
    // Both copies have the same interface id as their type, which leaves the kind as the only
    // thing that tells them apart.
    for (bool circleFirst : {true, false})
    {
        // Without this the formats of the first round would still be there, and the second order
        // would not be tested.
        ASSERT_TRUE(m_clipboard.Clear());
        if (circleFirst)
        {
            m_clipboard.CopyTyped(circle, kShapeId, "Round");
            m_clipboard.CopyTyped(rectangle, kShapeId, "Square");
        }
        else
        {
            m_clipboard.CopyTyped(rectangle, kShapeId, "Square");
            m_clipboard.CopyTyped(circle, kShapeId, "Round");
        }
        for (const auto& [kind, classId] : {std::pair{"Round", kCircleId}, std::pair{"Square", kRectangleId}})
        {
            EXPECT_TRUE(m_clipboard.CanPaste(kShapeId, kind));
            EXPECT_TRUE(m_clipboard.CanCreateObject(kShapeId, kind));
            std::unique_ptr<IShape> shape(static_cast<IShape*>(m_clipboard.CreateObject(kShapeId, kind)));
            ASSERT_NE(shape, nullptr);
            EXPECT_STREQ(shape->GetTypeId(), classId);
            EXPECT_TRUE(m_clipboard.Paste(*shape, kShapeId, kind));
            // The areas differ, 3.0 for the circle of radius 1 and 1.0 for the square, so data
            // taken from the wrong format shows. The kind is wrapped in a std::string because
            // comparing two char pointers would compare addresses.
            EXPECT_EQ(shape->Area(), std::string(kind) == "Round" ? 3.0 : 1.0);
        }
    }
}

TEST_F(ObjectClipboard, FailedWritesFailTheCopy)
{
    // A space is not allowed in an XML attribute name, so WriteInt fails and the writer passes
    // that on.
    const CLambdaWriter failing([](IWriteDataStream& stream) { return stream.WriteInt("bad name", 1); });
    EXPECT_FALSE(m_clipboard.Copy(failing, nullptr, "K"));
    // A failed copy must leave no format behind, not even an empty one.
    EXPECT_TRUE(m_system.Names().empty());
}
} // namespace
