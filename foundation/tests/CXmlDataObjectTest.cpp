/*
 * Writes named values into XML data objects, prints or saves the document, parses the text back
 * and checks that the same values, or a clean failure, come out. Many cases loop over three
 * layouts, because the layout decides whether a value becomes an attribute, a plain element or an
 * element named after its kind, and with that which names and depths are possible. Small helpers
 * take over the arrays that the read calls allocate, and lambda readers and writers stand in for
 * serializable objects. Later cases pass the same streams to the memory data object, the container
 * reader and the runtime type reader, and the last ones send a composite object through text and
 * file.
 */
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "foundation/serialization/TStdContainerDeSerializer.h"
#include "foundation/tests/SerializationLambdas.h"
#include "foundation/tests/XmlTestObjects.h"
#include "testsupport/CAllocationCounter.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <list>
#include <locale.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Serialization;
using Orvik::Serialization::Testing::CLambdaReader;
using Orvik::Serialization::Testing::CLambdaWriter;
using Orvik::Serialization::XmlTesting::CCircle;
using Orvik::Serialization::XmlTesting::CRectangle;
using Orvik::Serialization::XmlTesting::IShape;

// The expected start of the text for documents the data object created itself. Documents loaded
// through Parse print a declaration only if their text had one, so tests after a Parse compare
// without it.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// ToText allocates the array and hands it to the caller, so it is released here once its content
// has been copied into the returned string.
std::string XmlText(const CXmlDataObject& data)
{
    char* text = nullptr;
    EXPECT_TRUE(data.ToText(text));
    const std::unique_ptr<char[]> owned(text);
    return text;
}

// The document printed and parsed back into a new data object of the same layout.
std::unique_ptr<CXmlDataObject> Reparse(const CXmlDataObject& data)
{
    // The root name given here does not matter, because Parse takes the root of the text whatever
    // it is called. The layout does matter: it is not recorded in the document, so the copy must
    // be told how to look for its values.
    auto copy = std::make_unique<CXmlDataObject>("Root", data.GetLayout());
    EXPECT_TRUE(copy->Parse(XmlText(data).c_str()));
    return copy;
}

// Parses the text of the saved file into the data object.
bool ParseFile(CXmlDataObject& data, const std::string& path)
{
    // Binary mode keeps line ends as they were saved; a translated "\r\n" would spoil the
    // comparison of texts that contain carriage returns.
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator are needed, or the line would declare a
    // function instead of a string. A file that cannot be opened gives an empty text, and Parse
    // with length 0 fails.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return data.Parse(text.data(), text.size());
}

// Returns a marker text instead of failing, so a missing value, a null result and an empty string
// can be told apart in a plain string comparison.
std::string ReadText(const IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
    {
        return "<missing>";
    }
    // ReadString allocates the array for its caller; the unique_ptr frees it after the returned
    // string has been built. Holding a null pointer is harmless here.
    const std::unique_ptr<char[]> owned(text);
    return text != nullptr ? text : "<null>";
}

// Comparing bit patterns is stricter than ==, which takes -0.0 and 0.0 as equal and can never
// match a NaN. The memcpy reads the representation without breaking the aliasing rules.
std::uint64_t Bits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

std::uint32_t Bits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// ReadObject with a reader made for the call.
template <class Reader> bool ReadInto(const IReadDataStream& stream, const char* name, Reader&& reader)
{
    // Inside the template the reader has a name and is therefore an lvalue, so a temporary made in
    // the argument list can be passed on to ReadObject. The tests that call ReadObject directly
    // dereference a make_unique result to the same end.
    return stream.ReadObject(name, reader);
}

// Tests that loop over this table hold for each way of storing values; where the layouts differ,
// the loop body branches on the layout.
const EXmlLayout kLayouts[] = {kXmlAttributes, kXmlElements, kXmlTypedElements};

// ---------------------------------------------------------------------------
// Stored form

struct GoldenCase
{
    EXmlLayout layout;
    // The expected text after the declaration, from the opening to the closing of the root.
    const char* body;
};

// The same two writes are made for each case, so the differences between the bodies come from the
// layout alone. Comparing the whole text also pins the order of values and the absence of line
// breaks and indentation.
TEST(XmlDataObjectLayouts, ExampleObjectPrintsInEachLayout)
{
    const GoldenCase cases[] = {
        {kXmlAttributes, "<Preset version=\"3\"><curve x=\"0.5\"/></Preset>"},
        {kXmlElements, "<Preset><version>3</version><curve><x>0.5</x></curve></Preset>"},
        {kXmlTypedElements, "<Preset><INTEGER name=\"version\">3</INTEGER><OBJECT name=\"curve\">"
                            "<DOUBLE name=\"x\">0.5</DOUBLE></OBJECT></Preset>"},
    };
    for (const GoldenCase& test : cases)
    {
        CXmlDataObject data("Preset", test.layout);
        EXPECT_TRUE(data.WriteInt("version", 3));
        EXPECT_TRUE(data.WriteObject(
            "curve", CLambdaWriter([](IWriteDataStream& curve) { return curve.WriteDouble("x", 0.5); })));
        EXPECT_EQ(XmlText(data), std::string(kDeclaration) + test.body) << test.layout;
    }
}

// The root exists from construction on, so an object without values still prints a complete
// document.
TEST(XmlDataObjectLayouts, NewObjectIsDeclarationAndEmptyRoot)
{
    EXPECT_EQ(XmlText(CXmlDataObject("Preset", kXmlAttributes)), std::string(kDeclaration) + "<Preset/>");
}

TEST(XmlDataObjectLayouts, TypedElementsNameEveryKind)
{
    CXmlDataObject data("R", kXmlTypedElements);
    const std::int64_t big = 5;
    // Three bytes fill one base64 group exactly: 1, 2, 3 are the bits 000000 010000 001000 000011,
    // the indices 0, 16, 8 and 3, which print as "AQID" without padding.
    const unsigned char bytes[] = {1, 2, 3};
    data.WriteInt64("a", big);
    data.WriteFloat("b", 1.5f);
    data.WriteBool("c", true);
    data.WriteString("d", "t");
    data.WriteData("e", bytes, 3);
    EXPECT_EQ(XmlText(data), std::string(kDeclaration) +
                                 "<R><INTEGER64 name=\"a\">5</INTEGER64><FLOAT name=\"b\">1.5</FLOAT>"
                                 "<BOOL name=\"c\">1</BOOL><STRING name=\"d\">t</STRING>"
                                 "<DATA name=\"e\">AQID</DATA></R>");
}

struct NumberCase
{
    const char* name;
    std::string expected;
    // Stores one value under the name "v"; the test then reads it back as a string to see the text
    // that was stored.
    std::function<bool(IWriteDataStream&)> write;
};

// The expected texts have up to 11 significant digits for floats and 20 for doubles, with trailing
// zeros dropped, as "%.11g" and "%.20g" print them: 0.1f gives 0.10000000149, while 44100 stays as
// it is.
TEST(XmlDataObjectNumbers, TextsAreCLocaleWithFixedDigits)
{
    const NumberCase cases[] = {
        {"float 0.1", "0.10000000149", [](IWriteDataStream& s) { return s.WriteFloat("v", 0.1f); }},
        {"float 44100", "44100", [](IWriteDataStream& s) { return s.WriteFloat("v", 44100.0f); }},
        {"double 0.1", "0.10000000000000000555", [](IWriteDataStream& s) { return s.WriteDouble("v", 0.1); }},
        {"double 1", "1", [](IWriteDataStream& s) { return s.WriteDouble("v", 1.0); }},
        {"double 1e-7", "9.9999999999999995475e-08",
         [](IWriteDataStream& s) { return s.WriteDouble("v", 1e-7); }},
        {"-0", "-0", [](IWriteDataStream& s) { return s.WriteDouble("v", -0.0); }},
        {"inf", "inf",
         [](IWriteDataStream& s) { return s.WriteDouble("v", std::numeric_limits<double>::infinity()); }},
        {"-inf", "-inf",
         [](IWriteDataStream& s) { return s.WriteFloat("v", -std::numeric_limits<float>::infinity()); }},
        {"nan", "nan",
         [](IWriteDataStream& s) { return s.WriteDouble("v", std::numeric_limits<double>::quiet_NaN()); }},
        {"-nan", "-nan",
         [](IWriteDataStream& s) { return s.WriteDouble("v", -std::numeric_limits<double>::quiet_NaN()); }},
        {"int min", "-2147483648",
         [](IWriteDataStream& s) { return s.WriteInt("v", std::numeric_limits<int>::min()); }},
        {"int64 max", "9223372036854775807",
         [](IWriteDataStream& s) { return s.WriteInt64("v", std::numeric_limits<std::int64_t>::max()); }},
        {"true", "1", [](IWriteDataStream& s) { return s.WriteBool("v", true); }},
        {"false", "0", [](IWriteDataStream& s) { return s.WriteBool("v", false); }},
    };
    // German number formatting uses a decimal comma. Code that followed the locale of the thread
    // would store "0,1" here, and would stop at the point when reading "2.5".
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    ASSERT_NE(german, locale_t(nullptr)) << "the de_DE.UTF-8 locale is needed (tools/install-deps)";
    // uselocale changes the calling thread only and returns the former setting, which must be kept
    // to be put back at the end.
    const locale_t previous = uselocale(german);
    for (const NumberCase& test : cases)
    {
        CXmlDataObject data("R", kXmlAttributes);
        ASSERT_TRUE(test.write(data)) << test.name;
        EXPECT_EQ(ReadText(data, "v"), test.expected) << test.name;
    }
    CXmlDataObject data("R", kXmlAttributes);
    // The reading direction under the same locale: a comma-based parser would take the prefix "2"
    // and give 2.0 instead of 2.5.
    data.WriteString("v", "2.5");
    double value = 0.0;
    EXPECT_TRUE(data.ReadDouble("v", value));
    EXPECT_EQ(value, 2.5);
    // The former locale has to be active again before the German one is freed, since a locale
    // object must not be released while a thread uses it.
    uselocale(previous);
    freelocale(german);
}

struct ParseCase
{
    const char* text;
    // Whether a read is expected to succeed; expected counts only if it is.
    bool read;
    double expected;
};

// Leading blanks and a sign are accepted and reading stops at the first character that does not
// fit, so "1,5" gives 1.0 and "1.5x" gives 1.5. Without a single digit or special word, as in "+"
// or "--1", the read fails.
TEST(XmlDataObjectNumbers, ReadingTakesTheNumericPrefixAndFailsOnNoNumber)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The forms with "#INF" are the way older Microsoft C runtimes print infinity. The zeros in
    // "-1.#INF00" are a rest that is ignored, like the "x" in "1.5x".
    const ParseCase cases[] = {
        {"1.5x", true, 1.5}, {"  +2", true, 2.0},  {"\t-3e2", true, -300.0}, {"1,5", true, 1.0},
        {"inf", true, inf},  {"-inf", true, -inf}, {"1.#INF", true, inf},    {"-1.#INF00", true, -inf},
        {"abc", false, 0.0}, {"", false, 0.0},     {"+", false, 0.0},        {" ", false, 0.0},
        {"--1", false, 0.0}, {"x1", false, 0.0},
    };
    for (const ParseCase& test : cases)
    {
        CXmlDataObject data("R", kXmlAttributes);
        data.WriteString("v", test.text);
        // No case expects 42, so finding it after the call shows that a failed read did not touch
        // the target.
        double value = 42.0;
        EXPECT_EQ(data.ReadDouble("v", value), test.read) << test.text;
        EXPECT_EQ(value, test.read ? test.expected : 42.0) << test.text;
        float single = 42.0f;
        EXPECT_EQ(data.ReadFloat("v", single), test.read) << test.text;
        EXPECT_EQ(single, test.read ? static_cast<float>(test.expected) : 42.0f) << test.text;
    }
}

// A NaN compares unequal to everything, itself included, so the checks use isnan and the sign bit
// instead of an expected value.
TEST(XmlDataObjectNumbers, NotANumberSpellingsReadAsThemselves)
{
    const struct
    {
        const char* text;
        bool negative;
    } cases[] = {{"nan", false},      {"-nan", true},     {"NaN", false},   {"nan(ind)", false},
                 {"-nan(ind)", true}, {"1.#QNAN", false}, {"-1.#IND", true}};
    for (const auto& test : cases)
    {
        CXmlDataObject data("R", kXmlAttributes);
        data.WriteString("v", test.text);
        double value = 0.0;
        ASSERT_TRUE(data.ReadDouble("v", value)) << test.text;
        EXPECT_TRUE(std::isnan(value)) << test.text;
        // The minus sign of the text must reach the sign bit, also for "-1.#IND", although it has
        // no effect on the value as a number.
        EXPECT_EQ(std::signbit(value), test.negative) << test.text;
        float single = 0.0f;
        ASSERT_TRUE(data.ReadFloat("v", single)) << test.text;
        EXPECT_TRUE(std::isnan(single)) << test.text;
    }
}

TEST(XmlDataObjectNumbers, IntegersAndBooleans)
{
    CXmlDataObject data("R", kXmlAttributes);
    data.WriteString("i", " 12px");
    // 2147483648 is one more than the largest 32-bit int. ReadInt has to fail instead of wrapping
    // or clamping, while ReadInt64 takes the same text.
    data.WriteString("big", "2147483648");
    data.WriteString("one", "1");
    data.WriteString("two", "2");
    data.WriteString("word", "true");
    int value = 7;
    EXPECT_TRUE(data.ReadInt("i", value));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(data.ReadInt("big", value));
    std::int64_t wide = 0;
    EXPECT_TRUE(data.ReadInt64("big", wide));
    EXPECT_EQ(wide, 2147483648LL);
    bool flag = false;
    EXPECT_TRUE(data.ReadBool("one", flag));
    EXPECT_TRUE(flag);
    // Only "1" is shown to read as true; "2" and the word "true" are refused. The flag is true at
    // this point, so a refused read that stored false would show in the last check.
    EXPECT_FALSE(data.ReadBool("two", flag));
    EXPECT_FALSE(data.ReadBool("word", flag));
    EXPECT_TRUE(flag);
}

TEST(XmlDataObjectNumbers, FloatsAreParsedAsFloats)
{
    // Halfway between two floats: rounding through a double first would give the lower one.
    CXmlDataObject data("R", kXmlAttributes);
    // 1.000000059604644775390625 is 1 + 2^-24, exactly between 1 and the next float 1 + 2^-23. The
    // final digits lift the number just above that middle. A double cannot hold so small an
    // excess, so the second rounding would see a tie and go to the even neighbour, 1.
    data.WriteString("v", "1.000000059604644775390625000001");
    float value = 0.0f;
    ASSERT_TRUE(data.ReadFloat("v", value));
    EXPECT_EQ(value, std::nextafter(1.0f, 2.0f));
}

// The stored 20 and 11 significant digits exceed the 17 and 9 that are enough to restore any
// double and float, so the bits must match exactly, subnormals and infinities included.
TEST(XmlDataObjectNumbers, RandomDoublesAndFloatsRoundTripExactly)
{
    // The fixed seed makes each run test the same values, so a mismatch can be reproduced.
    std::mt19937_64 random(20240611);
    constexpr int kGroups = 100;
    constexpr int kPerGroup = 100;
    std::vector<double> doubles;
    std::vector<float> floats;
    while (doubles.size() < kGroups * kPerGroup)
    {
        // Random bits, unlike random numbers from a range, spread over all exponents and both
        // signs.
        const std::uint64_t bits = random();
        double value = 0.0;
        float single = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        // The float takes the first four bytes of the same random word; which half of the number
        // that is depends on the byte order.
        std::memcpy(&single, &bits, sizeof(single));
        // The text "nan" keeps the sign but not the payload bits, so NaNs could not pass a bitwise
        // comparison. A pair is dropped if either half is a NaN, which keeps both vectors at the
        // same length and index.
        if (!std::isnan(value) && !std::isnan(single))
        {
            doubles.push_back(value);
            floats.push_back(single);
        }
    }
    CXmlDataObject data("R", kXmlAttributes);
    for (int group = 0; group < kGroups; ++group)
    {
        // Each group becomes one nested object with 100 doubles and 100 floats. Value i of group g
        // sits at index g * 100 + i in the vectors: "d7" in "g3" is doubles[307].
        const std::string name = "g" + std::to_string(group);
        ASSERT_TRUE(data.WriteObject(
            name.c_str(), CLambdaWriter(
                              [&](IWriteDataStream& stream)
                              {
                                  for (int i = 0; i < kPerGroup; ++i)
                                  {
                                      const std::string d = "d" + std::to_string(i);
                                      const std::string f = "f" + std::to_string(i);
                                      stream.WriteDouble(d.c_str(), doubles[group * kPerGroup + i]);
                                      stream.WriteFloat(f.c_str(), floats[group * kPerGroup + i]);
                                  }
                                  return true;
                              })));
    }
    const auto copy = Reparse(data);
    // Differences are counted and checked once at the end, so a general failure gives one message
    // instead of thousands.
    int mismatches = 0;
    for (int group = 0; group < kGroups; ++group)
    {
        const std::string name = "g" + std::to_string(group);
        ASSERT_TRUE(ReadInto(*copy, name.c_str(),
                             CLambdaReader(
                                 [&](const IReadDataStream& stream)
                                 {
                                     for (int i = 0; i < kPerGroup; ++i)
                                     {
                                         const std::string d = "d" + std::to_string(i);
                                         const std::string f = "f" + std::to_string(i);
                                         double value = 0.0;
                                         float single = 0.0f;
                                         // The float is read only if the double was found; either
                                         // one missing counts as a single mismatch for the pair.
                                         const bool read = stream.ReadDouble(d.c_str(), value) &&
                                                           stream.ReadFloat(f.c_str(), single);
                                         if (!read || Bits(value) != Bits(doubles[group * kPerGroup + i]) ||
                                             Bits(single) != Bits(floats[group * kPerGroup + i]))
                                         {
                                             ++mismatches;
                                         }
                                     }
                                     return true;
                                 })));
    }
    EXPECT_EQ(mismatches, 0);
}

// ---------------------------------------------------------------------------
// Values by name

TEST(XmlDataObjectValues, RewriteReplacesAndMovesToTheEnd)
{
    CXmlDataObject data("R", kXmlAttributes);
    data.WriteInt("a", 5);
    data.WriteInt("b", 6);
    // The second write of "a" does not edit the attribute in place: the old one goes and a new one
    // is appended, which is why "b" comes first in the text.
    data.WriteInt("a", 7);
    EXPECT_EQ(XmlText(data), std::string(kDeclaration) + "<R b=\"6\" a=\"7\"/>");
}

TEST(XmlDataObjectValues, RemoveValueDeletesAttributeAndChildOfTheName)
{
    CXmlDataObject data("R", kXmlAttributes);
    // The name "a" is used by one attribute and by two children at once, which a parsed document
    // may do although the write calls replace a value of the same name.
    ASSERT_TRUE(data.Parse("<R a=\"1\" b=\"2\"><a/><a/></R>"));
    EXPECT_TRUE(data.HasValue("a"));
    // One call takes away the attribute and one child element; the second "a" child is left in the
    // document, as the text below shows.
    EXPECT_TRUE(data.RemoveValue("a"));
    // Removing a name that is not there counts as success, because the wanted state already holds.
    EXPECT_TRUE(data.RemoveValue("missing"));
    EXPECT_EQ(XmlText(data), "<R b=\"2\"><a/></R>");
    // Clear empties the root but keeps the element itself, so the object stays usable and still
    // prints a document.
    data.Clear();
    EXPECT_EQ(XmlText(data), "<R/>");
    EXPECT_FALSE(data.HasValue("b"));
}

// Nested objects with many children find them through an index: the first
// child of a name wins, a rewrite moves the value to the end, whatever the
// look-ups before.
TEST(XmlDataObjectValues, LongNestedListsKeepTheRulesOfShortOnes)
{
    constexpr int kChildren = 40;
    const auto child = [](int index) { return "v" + std::to_string(index); };
    // Gives the "x" of the named child, or -1 if the child or its value is missing; no child
    // stores -1.
    const auto readX = [](const IReadDataStream& stream, const std::string& name)
    {
        int x = -1;
        const bool found = stream.ReadObject(
            name.c_str(), *std::make_unique<CLambdaReader>([&](const IReadDataStream& item)
                                                           { return item.ReadInt("x", x); }));
        return found ? x : -1;
    };
    for (const EXmlLayout layout : kLayouts)
    {
        SCOPED_TRACE(layout);
        CXmlDataObject data("R", layout);
        const CLambdaWriter list(
            [&](IWriteDataStream& stream)
            {
                bool ok = true;
                // The names run from v0 to v39. The call stands before "&& ok", so later children
                // are written even if an earlier write fails, and the failure is still remembered.
                for (int index = 0; index < kChildren; ++index)
                {
                    ok = stream.WriteObject(child(index).c_str(),
                                            CLambdaWriter([index](IWriteDataStream& item)
                                                          { return item.WriteInt("x", index); })) &&
                         ok;
                }
                // Writes v30 a second time with 100 instead of 30. That must remove the child in
                // the middle of the list and append the new one behind v39.
                return ok && stream.WriteObject("v30", CLambdaWriter([](IWriteDataStream& item)
                                                                     { return item.WriteInt("x", 100); }));
            });
        ASSERT_TRUE(data.WriteObject("list", list));
        const std::unique_ptr<CXmlDataObject> copy = Reparse(data);
        std::vector<int> read;
        ASSERT_TRUE(
            copy->ReadObject("list", *std::make_unique<CLambdaReader>(
                                         [&](const IReadDataStream& stream)
                                         {
                                             // The look-ups jump from the last child to the
                                             // rewritten one, back to the first, to a name that
                                             // does not exist and into the front part, so a search
                                             // that depends on the previous position would go
                                             // wrong.
                                             for (const char* name : {"v39", "v30", "v0", "v40", "v6"})
                                             {
                                                 read.push_back(readX(stream, name));
                                             }
                                             return true;
                                         })));
        EXPECT_EQ(read, (std::vector<int>{39, 100, 0, -1, 6}));
        const std::string text = XmlText(*copy);
        // find returns the first occurrence. If the old v30 were still in its place, it would be
        // found before v39.
        EXPECT_GT(text.find("v30"), text.find("v39")) << "the rewritten v30 alone, at the end";
    }
}

// The list holds c0 to c29 and two extra children "d", one behind c10 and one behind c20, which
// carry 10 and 20 as "x". Reading "d" has to give 10.
TEST(XmlDataObjectValues, DuplicateNamesInALongNestedListReadTheFirst)
{
    std::string body = "<R><list>";
    for (int index = 0; index < 30; ++index)
    {
        body += "<c" + std::to_string(index) + " x=\"" + std::to_string(index) + "\"/>";
        if (index == 10 || index == 20)
        {
            body += "<d x=\"" + std::to_string(index) + "\"/>";
        }
    }
    body += "</list></R>";
    CXmlDataObject data("R", kXmlAttributes);
    ASSERT_TRUE(data.Parse(body.c_str()));
    int last = -1;
    int duplicate = -1;
    ASSERT_TRUE(data.ReadObject("list", *std::make_unique<CLambdaReader>(
                                            [&](const IReadDataStream& stream)
                                            {
                                                const auto x = [&](const char* name, int& value)
                                                {
                                                    return stream.ReadObject(
                                                        name, *std::make_unique<CLambdaReader>(
                                                                  [&](const IReadDataStream& item)
                                                                  { return item.ReadInt("x", value); }));
                                                };
                                                // Looking up c29 first passes both "d" children. The
                                                // next look-up must still return the first of them,
                                                // not the last one seen or the next one in order.
                                                return x("c29", last) && x("d", duplicate);
                                            })));
    EXPECT_EQ(last, 29);
    EXPECT_EQ(duplicate, 10);
}

TEST(XmlDataObjectValues, MissingValuesFailAndLeaveTargetsUntouched)
{
    for (EXmlLayout layout : kLayouts)
    {
        CXmlDataObject data("R", layout);
        // The targets start with values that no read supplies, so any write to them by a failing
        // call shows in the checks below.
        int number = 9;
        double real = 9.0;
        char* text = nullptr;
        unsigned char* bytes = nullptr;
        std::int64_t size = 9;
        EXPECT_FALSE(data.ReadInt("x", number));
        EXPECT_FALSE(data.ReadDouble("x", real));
        EXPECT_FALSE(data.ReadString("x", text));
        EXPECT_FALSE(data.ReadData("x", bytes, size));
        // The reader itself would report success, so the failure can come only from the object
        // that is missing.
        EXPECT_FALSE(ReadInto(data, "x", CLambdaReader([](const IReadDataStream&) { return true; })));
        EXPECT_FALSE(data.ReadInt(nullptr, number));
        EXPECT_EQ(number, 9);
        EXPECT_EQ(real, 9.0);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(size, 9);
    }
}

TEST(XmlDataObjectValues, OtherRootNameIsReadAsItStands)
{
    CXmlDataObject data("Preset", kXmlAttributes);
    // The name given to the constructor serves the root that it creates; a parsed root is taken
    // under its own name, without a comparison.
    ASSERT_TRUE(data.Parse("<?xml version=\"1.0\"?><Settings gain=\"4\"/>"));
    int gain = 0;
    EXPECT_TRUE(data.ReadInt("gain", gain));
    EXPECT_EQ(gain, 4);
}

TEST(XmlDataObjectValues, TypedElementKindsAreNotChecked)
{
    CXmlDataObject data("R", kXmlTypedElements);
    // The name attribute alone finds the value. The element name is not held against the requested
    // type, so a FLOAT reads as a double and an OBJECT with the text 7 as an int.
    ASSERT_TRUE(data.Parse("<R><FLOAT name=\"f\">2.5</FLOAT><OBJECT name=\"o\">7</OBJECT>"
                           "<OBJECT name=\"e\"/></R>"));
    double real = 0.0;
    int number = 0;
    EXPECT_TRUE(data.ReadDouble("f", real));
    EXPECT_EQ(real, 2.5);
    EXPECT_TRUE(data.ReadInt("o", number));
    EXPECT_EQ(number, 7);
    // An element without text is found but holds no digits: the number read fails, while the
    // string read succeeds with an empty string.
    EXPECT_FALSE(data.ReadInt("e", number));
    EXPECT_EQ(ReadText(data, "e"), "");
}

// The object held a value before, and a failed Parse does not bring it back: what follows is an
// object without a root, where reads, writes and removals return false.
TEST(XmlDataObjectValues, FailedParseMakesEveryOperationFail)
{
    CXmlDataObject data("R", kXmlAttributes);
    data.WriteInt("a", 1);
    EXPECT_FALSE(data.Parse("<R><unclosed></R>"));
    EXPECT_FALSE(data.Parse(nullptr));
    // A length of 0 is an empty text and fails like malformed input, whatever the pointer refers
    // to.
    EXPECT_FALSE(data.Parse("<R/>", 0));
    int value = 3;
    EXPECT_FALSE(data.HasValue("a"));
    EXPECT_FALSE(data.ReadInt("a", value));
    EXPECT_FALSE(data.WriteInt("a", value));
    EXPECT_FALSE(data.RemoveValue("a"));
    // Clear has no result to check; the point is that it can be called without a root.
    data.Clear();
    EXPECT_EQ(value, 3);
    // A name with a blank is not a valid XML element name, so the constructor cannot make a root
    // and the object behaves as after a failed Parse.
    const CXmlDataObject invalidRoot("no root", kXmlAttributes);
    EXPECT_FALSE(invalidRoot.HasValue("a"));
}

TEST(XmlDataObjectValues, ParseTakesTheGivenLength)
{
    // The first Parse is given a length that ends with the root, so the broken tag behind it is
    // not looked at. The second reads up to the terminating zero and fails on it.
    const char text[] = "<R a=\"1\"/><junk";
    CXmlDataObject data("R", kXmlAttributes);
    EXPECT_TRUE(data.Parse(text, std::strlen("<R a=\"1\"/>")));
    EXPECT_FALSE(data.Parse(text));
}

TEST(XmlDataObjectValues, TextBesideTheRootIsNotKept)
{
    // tinyxml2 reads text after the root when a tag follows it, but not at the end.
    CXmlDataObject data("R", kXmlAttributes);
    // The text and the stray end tag follow a root that is already complete. Parsing succeeds, and
    // neither the printed text nor the copy made below may be disturbed by them.
    ASSERT_TRUE(data.Parse("<R a=\"1\"/>tail</x>"));
    EXPECT_EQ(XmlText(data), "<R a=\"1\"/>");
    EXPECT_TRUE(CXmlDataObject(data).HasValue("a"));
}

TEST(XmlDataObjectValues, CopyHasItsOwnDocumentLayoutAndContext)
{
    Orvik::Containers::CNamedAttributes context;
    CXmlDataObject data("R", kXmlElements);
    // The context lives on the stack of the test, so the data objects can share its address but
    // must not delete it.
    data.SetContext(&context);
    data.WriteInt("a", 1);
    CXmlDataObject copy(data);
    // The copy has a document of its own: the original still reads 1 after this write, and the
    // element form of the printed text shows that the layout was copied too.
    copy.WriteInt("a", 2);
    int value = 0;
    EXPECT_TRUE(data.ReadInt("a", value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(XmlText(copy), std::string(kDeclaration) + "<R><a>2</a></R>");
    EXPECT_EQ(copy.GetContext(), &context);
}

TEST(XmlDataObjectValues, NestedStreamsShareContextAndFlag)
{
    Orvik::Containers::CNamedAttributes context;
    tinyxml2::XMLDocument document;
    document.Parse("<R><o/></R>");
    // This stream works on an element of a document owned by the caller, which must therefore
    // outlive it. The last argument is the flag that GetFlag returns, and nested streams have to
    // pass it on.
    CXmlBaseDataObject partial(document.RootElement(), kXmlAttributes, &context, true);
    bool flag = false;
    const void* nestedContext = nullptr;
    EXPECT_TRUE(ReadInto(partial, "o",
                         CLambdaReader(
                             [&](const IReadDataStream& stream)
                             {
                                 flag = stream.GetFlag();
                                 nestedContext = stream.GetContext();
                                 return true;
                             })));
    EXPECT_TRUE(flag);
    EXPECT_EQ(nestedContext, &context);
}

// ---------------------------------------------------------------------------
// Strings and bytes

TEST(XmlDataObjectTexts, EveryByteSurvivesTextAndFileRoundTrips)
{
    // Byte 0 is left out because it ends a C string. The bytes from 128 upwards do not form valid
    // UTF-8 in this order, so they must pass through without being checked or converted.
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
    {
        all += static_cast<char>(byte);
    }
    // These texts are the ones an XML parser tends to change: carriage returns become line feeds,
    // blanks at the ends or alone can vanish, and markup characters need escaping. "&#xD;" must
    // come back as five characters, not as a carriage return.
    const std::string texts[] = {"a\rb", "a\r\nb", "\r\n\r\n", "\n",  "\t lead and trail \t",     "   ",
                                 " x",   "<&>\"'", "&#xD;",    "]]>", "\xC3\xA9\xF0\x9F\x8E\xB5", all};
    Orvik::TestSupport::CTempFolder folder;
    for (EXmlLayout layout : kLayouts)
    {
        CXmlDataObject data("R", layout);
        for (std::size_t i = 0; i < std::size(texts); ++i)
        {
            data.WriteString(("s" + std::to_string(i)).c_str(), texts[i].c_str());
        }
        // The number of the layout goes into the file name, so the files of the three passes do
        // not overwrite each other.
        const std::string path = folder.File("texts" + std::to_string(layout) + ".xml");
        ASSERT_TRUE(data.SaveFile(path.c_str()));
        CXmlDataObject loaded("R", layout);
        ASSERT_TRUE(ParseFile(loaded, path));
        // The same document takes two ways back, through the text in memory and through the file,
        // so a failure shows which of them lost the value.
        const auto parsed = Reparse(data);
        for (std::size_t i = 0; i < std::size(texts); ++i)
        {
            const std::string name = "s" + std::to_string(i);
            EXPECT_EQ(ReadText(*parsed, name.c_str()), texts[i]) << layout << " " << i;
            EXPECT_EQ(ReadText(loaded, name.c_str()), texts[i]) << layout << " " << i;
        }
    }
}

// Attribute values print as tinyxml2 prints them, with control characters
// as references: the five entities, "&#xHH;" for bytes below 32, every other
// byte as itself, wherever it falls in a long value.
TEST(XmlDataObjectTexts, AttributeValuesPrintByteCompatibly)
{
    std::string value;
    std::string expected;
    // The rounds put 0, 5 and 10 plain letters before each byte, so the special characters land at
    // varying offsets and distances. The value grows to 255 * (1 + 6 + 11) = 4590 bytes.
    for (int round = 0; round < 3; ++round)
    {
        for (int byte = 1; byte < 256; ++byte)
        {
            value += std::string(static_cast<std::size_t>(round * 5), 'Q') + static_cast<char>(byte);
            expected += std::string(static_cast<std::size_t>(round * 5), 'Q');
            switch (byte)
            {
            case '"':
                expected += "&quot;";
                break;
            case '&':
                expected += "&amp;";
                break;
            case '\'':
                expected += "&apos;";
                break;
            case '<':
                expected += "&lt;";
                break;
            case '>':
                expected += "&gt;";
                break;
            default:
                if (byte < 32)
                {
                    static const char digits[] = "0123456789ABCDEF";
                    // Two upper-case hex digits, the high half first: byte 10 gives "&#x0A;" and
                    // byte 31 gives "&#x1F;".
                    expected += std::string("&#x") + digits[byte >> 4] + digits[byte & 15] + ";";
                }
                else
                {
                    expected += static_cast<char>(byte);
                }
            }
        }
    }
    CXmlDataObject data("R", kXmlAttributes);
    data.WriteString("v", value.c_str());
    EXPECT_EQ(XmlText(data), std::string(kDeclaration) + "<R v=\"" + expected + "\"/>");
    // Printed into a reused buffer: the same text, its zero included.
    std::vector<char> buffer(1 << 16, 'x');
    // The buffer starts far larger than the text and filled with other characters. Afterwards its
    // size must be the text length plus one, so callers can take the length from the vector.
    ASSERT_TRUE(data.ToText(buffer));
    EXPECT_EQ(XmlText(data).size() + 1, buffer.size());
    EXPECT_EQ(XmlText(data), buffer.data());
}

TEST(XmlDataObjectFiles, UnwritablePathsFail)
{
    Orvik::TestSupport::CTempFolder folder;
    CXmlDataObject data("R", kXmlAttributes);
    data.WriteInt("a", 1);
    // The folder "missing" was not created, so the file cannot be opened and SaveFile has to
    // report it.
    EXPECT_FALSE(data.SaveFile(folder.File("missing/state.xml").c_str()));
    EXPECT_FALSE(data.SaveFile(nullptr));
    // Used here to leave the object without a root. The path of the save that follows is writable,
    // so its failure comes from the document.
    EXPECT_FALSE(data.Parse(nullptr));
    EXPECT_FALSE(data.SaveFile(folder.File("empty.xml").c_str())) << "a document without root is not saved";
}

TEST(XmlDataObjectTexts, NullStringIsStoredAsEmptyString)
{
    for (EXmlLayout layout : kLayouts)
    {
        CXmlDataObject data("R", layout);
        // A null string is accepted and comes back as a real empty string. ReadText would give
        // "<missing>" or "<null>" if the value were absent or null.
        EXPECT_TRUE(data.WriteString("s", nullptr));
        EXPECT_EQ(ReadText(*Reparse(data), "s"), "") << layout;
    }
}

TEST(XmlDataObjectBytes, RoundTripWhateverTheLength)
{
    for (EXmlLayout layout : kLayouts)
    {
        // Lengths 0 to 7 meet each remainder of a division by 3 at least twice, so base64 endings
        // with no, two and one padding characters all occur.
        for (int length = 0; length <= 7; ++length)
        {
            std::vector<unsigned char> bytes(length);
            for (int i = 0; i < length; ++i)
            {
                // The values run 251, 214, 177 and so on to 29 for the seventh byte: all different
                // and inside the range of a byte.
                bytes[i] = static_cast<unsigned char>(251 - 37 * i);
            }
            CXmlDataObject data("R", layout);
            ASSERT_TRUE(data.WriteData("b", bytes.data(), length));
            const auto parsed = Reparse(data);
            unsigned char* read = nullptr;
            std::int64_t size = -1;
            ASSERT_TRUE(parsed->ReadData("b", read, size)) << layout << " " << length;
            const std::unique_ptr<unsigned char[]> owned(read);
            ASSERT_EQ(size, length);
            // An empty block is a success with size 0 and a null pointer, so callers must go by
            // the return value and not by the pointer to see whether the value exists.
            EXPECT_TRUE(length == 0 ? read == nullptr : std::memcmp(read, bytes.data(), length) == 0);
            // The second call uses the overload with an int size. It returns a fresh array, which
            // has to be freed separately from the first.
            int narrow = -1;
            unsigned char* again = nullptr;
            ASSERT_TRUE(parsed->ReadData("b", again, narrow));
            delete[] again;
            EXPECT_EQ(narrow, length);
        }
    }
}

TEST(XmlDataObjectBytes, WritesRefuseImpossibleBlocks)
{
    CXmlDataObject data("R", kXmlAttributes);
    // A null pointer is refused together with a length above zero, and a negative length is
    // refused with any pointer. Null with length 0 is a valid empty block.
    EXPECT_FALSE(data.WriteData("b", nullptr, 3));
    EXPECT_FALSE(data.WriteData("b", "x", -1));
    EXPECT_TRUE(data.WriteData("b", nullptr, 0));
}

TEST(XmlDataObjectBytes, MalformedBase64FailsEveryRead)
{
    // Each text breaks base64 in its own way: a length that is not a multiple of four, a blank,
    // bytes beyond ASCII, a character outside the alphabet, and padding that was left off.
    for (const char* text : {"QUJD=", "QU JD", "QUJ\xC3\xA9", "Q!==", "QUJDRA"})
    {
        CXmlDataObject data("R", kXmlAttributes);
        data.WriteString("b", text);
        unsigned char* bytes = nullptr;
        std::int64_t size = 5;
        int narrow = 5;
        EXPECT_FALSE(data.ReadData("b", bytes, size)) << text;
        EXPECT_FALSE(data.ReadData("b", bytes, narrow)) << text;
        EXPECT_EQ(bytes, nullptr);
        EXPECT_EQ(size, 5);
        // The overload that copies into a buffer must reject the same texts, even though 8 bytes
        // would be room enough for any of them.
        unsigned char buffer[8] = {};
        std::int64_t capacity = sizeof(buffer);
        EXPECT_FALSE(data.ReadData("b", static_cast<void*>(buffer), capacity)) << text;
        // A query for the size alone fails as well, so a caller is not told a size for data that
        // cannot be decoded.
        std::int64_t query = 0;
        EXPECT_FALSE(data.ReadData("b", static_cast<void*>(nullptr), query)) << text;
    }
}

TEST(XmlDataObjectBytes, CopyIntoBufferFollowsTheBufferRule)
{
    CXmlDataObject data("R", kXmlAttributes);
    data.WriteData("b", "ABCDE", 5);
    data.WriteData("empty", nullptr, 0);
    std::int64_t size = 0;
    // The cast to void* selects the overload that copies into memory of the caller. With a null
    // pointer it copies nothing and only reports the size needed.
    EXPECT_TRUE(data.ReadData("b", static_cast<void*>(nullptr), size));
    EXPECT_EQ(size, 5);
    char small[4] = {'-', '-', '-', '-'};
    // On entry the size is the capacity of the buffer, on return the size of the data. With 4
    // bytes for 5 the call fails, reports 5 and copies nothing, not even a part, so the caller can
    // retry with enough room.
    size = sizeof(small);
    EXPECT_FALSE(data.ReadData("b", static_cast<void*>(small), size));
    EXPECT_EQ(size, 5);
    EXPECT_EQ(small[0], '-');
    char exact[5] = {};
    size = sizeof(exact);
    EXPECT_TRUE(data.ReadData("b", static_cast<void*>(exact), size));
    EXPECT_EQ(std::string(exact, 5), "ABCDE");
    // Any value other than 0 will do here: it shows that reading an empty block sets the size,
    // while no bytes are copied.
    size = 7;
    EXPECT_TRUE(data.ReadData("empty", static_cast<void*>(exact), size));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(data.ReadData("missing", static_cast<void*>(exact), size));
}

// ---------------------------------------------------------------------------
// Writes that could not be read back

TEST(XmlDataObjectNames, NamesThatAreNotXmlNamesFailWhereNamesAreXml)
{
    // Names that are empty, start with a digit, a hyphen or a point, or contain a blank, tab,
    // quote, slash or angle bracket. As attribute or element names they would make the document
    // unreadable.
    const char* invalid[] = {"", "1st", "a b", "a<b", "-x", ".x", "a\"b", "a\tb", "a/b"};
    for (EXmlLayout layout : kLayouts)
    {
        CXmlDataObject data("R", layout);
        data.WriteInt("kept", 1);
        for (const char* name : invalid)
        {
            // In the typed layout the name is stored as the value of an attribute, where it can be
            // escaped, so any text will do. The other two layouts use it as an XML name and must
            // refuse it.
            const bool expected = layout == kXmlTypedElements;
            EXPECT_EQ(data.WriteObject(name, CLambdaWriter([](IWriteDataStream&) { return true; })),
                      expected);
            EXPECT_EQ(data.WriteInt(name, 1), expected) << layout << " [" << name << "]";
            EXPECT_EQ(data.WriteString(name, "x"), expected) << layout << " [" << name << "]";
        }
        // A null name fails in every layout, the typed one included, where even an empty name is
        // accepted.
        EXPECT_FALSE(data.WriteInt(nullptr, 1));
        EXPECT_FALSE(data.WriteString(nullptr, nullptr));
        // Names that look unusual but are valid: a leading underscore, points, hyphens and colons
        // after the first character, letters beyond ASCII, and digits behind a letter.
        for (const char* name : {"_a", "a.b-c:d", "\xC3\xA9t\xC3\xA9", "Y29udGVudHs"})
        {
            EXPECT_TRUE(data.WriteInt(name, 2)) << layout << " " << name;
        }
        // The refused writes must leave nothing behind that breaks the document, so it has to
        // parse and still hold the value stored before them.
        const auto parsed = Reparse(data);
        int kept = 0;
        EXPECT_TRUE(parsed->ReadInt("kept", kept));
        EXPECT_EQ(kept, 1);
        if (layout == kXmlTypedElements)
        {
            // An object, an integer and a string were written under this name in turn. Each write
            // replaced the one before, so the string is what remains.
            EXPECT_EQ(ReadText(*parsed, "a<b"), "x");
        }
    }
}

// Writes nested objects named "o" as deep as asked, then an integer.
bool WriteChain(IWriteDataStream& stream, int levels)
{
    // With levels at 0 the recursion ends in the integer. A refused write at any depth returns
    // false through the enclosing WriteObject calls to the first caller.
    if (levels == 0)
    {
        return stream.WriteInt("leaf", 1);
    }
    return stream.WriteObject(
        "o", CLambdaWriter([levels](IWriteDataStream& nested) { return WriteChain(nested, levels - 1); }));
}

TEST(XmlDataObjectDepth, WritesStopAtTheDepthTheParserAccepts)
{
    for (EXmlLayout layout : kLayouts)
    {
        // The root is depth 1; scalars of the element layouts are elements of their own.
        const int deepest = layout == kXmlAttributes ? kXmlMaxElementDepth - 1 : kXmlMaxElementDepth - 2;
        // With the limit N the attribute layout allows N - 1 objects below the root. In the
        // element layouts the integer takes a level of its own, so N - 2 objects plus the integer
        // reach the same depth.
        CXmlDataObject fits("R", layout);
        EXPECT_TRUE(WriteChain(fits, deepest)) << layout;
        EXPECT_TRUE(Reparse(fits)->HasValue("o")) << layout;
        CXmlDataObject tooDeep("R", layout);
        EXPECT_FALSE(WriteChain(tooDeep, deepest + 1)) << layout;
        CXmlDataObject parsed("R", layout);
        // The chain is cut where the limit is met, but the levels written up to there stay in the
        // document, which must still be one that the parser accepts.
        EXPECT_TRUE(parsed.Parse(XmlText(tooDeep).c_str())) << layout;
    }
}

TEST(XmlDataObjectDepth, ParserLimitIsTheWriteLimit)
{
    const auto nested = [](int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
        {
            text += "<a>";
        }
        for (int i = 0; i < depth; ++i)
        {
            text += "</a>";
        }
        return text;
    };
    CXmlDataObject data("R", kXmlAttributes);
    EXPECT_TRUE(data.Parse(nested(kXmlMaxElementDepth).c_str()));
    EXPECT_FALSE(data.Parse(nested(kXmlMaxElementDepth + 1).c_str()));
    // A depth far beyond the limit has to end in an ordinary failure as well; a parser that
    // recursed once per level without a limit could exhaust the stack.
    EXPECT_FALSE(data.Parse(nested(100000).c_str()));
}

// ---------------------------------------------------------------------------
// Hostile input read through the data objects of the system

TEST(XmlDataObjectHostileInput, CountsBeyondTheDataFailQuicklyOnCompleteStreams)
{
    // The announced counts do not fit the entries present: far too large, a little over a million
    // with one name given, negative, and too large even for 64 bits.
    const char* texts[] = {
        "<R><ids idCount=\"2000000000\"/><data/></R>",
        "<R><ids idCount=\"1000000\"/><data/></R>",
        "<R><ids idCount=\"1048576\" id0=\"a\"/><data><a type=\"Int32\" value=\"1\"/></data></R>",
        "<R><ids idCount=\"-5\"/><data/></R>",
        "<R><ids idCount=\"99999999999999999999\"/><data/></R>",
    };
    for (const char* text : texts)
    {
        CXmlDataObject data("R", kXmlAttributes);
        ASSERT_TRUE(data.Parse(text));
        CMemDataObject memory;
        memory.WriteInt("old", 1);
        bool read = true;
        // The number of allocations shows whether the announced count is used to reserve or create
        // entries before the data is seen. Staying below 100 means that the work does not grow
        // with the count.
        const std::size_t allocations =
            Orvik::TestSupport::CAllocationCounter::CountDuring([&] { read = memory.DeSerialize(data); });
        EXPECT_FALSE(read) << text;
        EXPECT_LT(allocations, 100u) << text;
        std::list<int> numbers;
        // Here the counter merely runs the call and its result is not used. The check is that the
        // container reader refuses the same counts and leaves the list empty.
        Orvik::TestSupport::CAllocationCounter::CountDuring(
            [&] { read = ReadInto(data, "ids", TStdContainerDeSerializer<int>(numbers, "id")); });
        EXPECT_FALSE(read) << text;
        EXPECT_TRUE(numbers.empty()) << text;
    }
}

TEST(XmlDataObjectHostileInput, NamesThatCannotBeElementsAreNeverWrittenBack)
{
    CXmlDataObject data("R", kXmlAttributes);
    // Within an attribute value these names are legal, and the second is "<x>" once its references
    // are resolved. The data element holds no values for them.
    ASSERT_TRUE(data.Parse("<R><ids idCount=\"2\" id0=\"a b\" id1=\"&lt;x&gt;\"/><data/></R>"));
    CMemDataObject memory;
    EXPECT_TRUE(memory.DeSerialize(data));
    int value = 0;
    EXPECT_FALSE(memory.ReadInt("a b", value));
    CXmlDataObject out("R", kXmlAttributes);
    // Loading accepts the names, but writing them in this layout would need XML names, so
    // Serialize reports failure. What has reached the output by then must still parse.
    EXPECT_FALSE(memory.Serialize(out));
    CXmlDataObject parsed("R", kXmlAttributes);
    EXPECT_TRUE(parsed.Parse(XmlText(out).c_str()));
}

// ---------------------------------------------------------------------------
// Partial and complete streams

TEST(XmlDataObjectPartialStreams, MissingValuesKeepOrResetByTheFlag)
{
    // The memory data object and a typed value read from a stream that lacks their values.
    Orvik::Serialization::XmlTesting::RegisterTestShapes();
    for (bool partial : {false, true})
    {
        tinyxml2::XMLDocument document;
        // The shape names no type, "b" has a type but no value, and "a" and the name list are
        // absent altogether.
        document.Parse("<R><shape/><data><b type=\"Int32\"/></data></R>");
        CXmlBaseDataObject stream(document.RootElement(), kXmlAttributes, nullptr, partial);

        CMemDataObject memory;
        memory.WriteInt("a", 1);
        memory.WriteInt("b", 2);
        // Without "ids" the name list is not read: a partial stream keeps the
        // names held and re-reads them, a complete one drops them.
        EXPECT_FALSE(memory.DeSerialize(stream));
        int value = 0;
        // After a read that fails either way, the flag decides: with a partial stream the old name
        // is still readable, with a complete one it is gone.
        EXPECT_EQ(memory.ReadInt("a", value), partial);
        EXPECT_EQ(memory.ReadInt("b", value), partial) << partial;

        CCircle circle;
        circle.m_radius = 2.0;
        // The slot already points to an object on the stack. The failed read must neither delete
        // nor replace it, whatever the flag says.
        IShape* slot = &circle;
        EXPECT_EQ(ReadInto(stream, "shape", TRuntimeDeSerializer<IShape>(&slot)), false);
        EXPECT_EQ(slot, &circle);
        EXPECT_EQ(circle.m_radius, 2.0);
    }
}

// ---------------------------------------------------------------------------
// A composite object with every kind of value

struct CEveryKind : public virtual ISerializable
{
    bool flag = true;
    int number = -123456;
    std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    // A double has 53 bits of precision and cannot hold this number exactly, so a conversion by
    // way of floating point would show.
    std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    float single = 0.1f;
    double negativeZero = -0.0;
    double plusInfinity = std::numeric_limits<double>::infinity();
    double minusInfinity = -std::numeric_limits<double>::infinity();
    double notANumber = std::numeric_limits<double>::quiet_NaN();
    double smallestSubnormal = std::numeric_limits<double>::denorm_min();
    // Holds a line end, a control character and markup. The hex escape ends before "<" because
    // that is not a hex digit.
    std::string text = "line\r\nnext\x01<&>";
    std::string empty;
    std::vector<unsigned char> bytes = MakeBytes();
    std::vector<unsigned char> noBytes;
    int nestedNumber = 42;
    std::unique_ptr<IShape> shape;
    // Stays null when written, so that the stored form of an absent object is read back as well.
    std::unique_ptr<IShape> noShape;

    bool Serialize(IWriteDataStream& stream) const override
    {
        const CLambdaWriter nested(
            [this](IWriteDataStream& inner)
            {
                // "deeper" is written but DeSerialize does not read it, which shows that values
                // nobody asks for do not make a read fail.
                return inner.WriteInt("number", nestedNumber) &&
                       inner.WriteObject("deeper",
                                         CLambdaWriter([](IWriteDataStream& deepest)
                                                       { return deepest.WriteString("leaf", "green"); }));
            });
        // The chain stops at the first write that fails, and its order is the order of the values
        // in the document.
        return stream.WriteBool("flag", flag) && stream.WriteInt("number", number) &&
               stream.WriteInt64("smallest", smallest) && stream.WriteInt64("largest", largest) &&
               stream.WriteFloat("single", single) && stream.WriteDouble("negativeZero", negativeZero) &&
               stream.WriteDouble("plusInfinity", plusInfinity) &&
               stream.WriteDouble("minusInfinity", minusInfinity) &&
               stream.WriteDouble("notANumber", notANumber) &&
               stream.WriteDouble("smallestSubnormal", smallestSubnormal) &&
               stream.WriteString("text", text.c_str()) && stream.WriteString("empty", empty.c_str()) &&
               stream.WriteData("bytes", bytes.data(), static_cast<std::int64_t>(bytes.size())) &&
               stream.WriteData("noBytes", noBytes.data(), 0) && stream.WriteObject("nested", nested) &&
               stream.WriteObject("shape", CTypeSerializer(shape.get())) &&
               stream.WriteObject("noShape", CTypeSerializer(noShape.get()));
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        bool ok = stream.ReadBool("flag", flag) && stream.ReadInt("number", number) &&
                  stream.ReadInt64("smallest", smallest) && stream.ReadInt64("largest", largest) &&
                  stream.ReadFloat("single", single) && stream.ReadDouble("negativeZero", negativeZero) &&
                  stream.ReadDouble("plusInfinity", plusInfinity) &&
                  stream.ReadDouble("minusInfinity", minusInfinity) &&
                  stream.ReadDouble("notANumber", notANumber) &&
                  stream.ReadDouble("smallestSubnormal", smallestSubnormal);
        // If the text is missing, the marker from ReadText lands in the member, so the loss
        // appears in the later comparison and not in the return value.
        text = ReadText(stream, "text");
        empty = ReadText(stream, "empty");
        // The reads stand before "&& ok", so they take place even if an earlier group failed; the
        // same holds for the reads that follow.
        ok = ReadBytes(stream, "bytes", bytes) && ReadBytes(stream, "noBytes", noBytes) && ok;
        ok = ReadInto(stream, "nested",
                      CLambdaReader([this](const IReadDataStream& inner)
                                    { return inner.ReadInt("number", nestedNumber); })) &&
             ok;
        // The reader gets the address of a null pointer, creates the object of the stored type and
        // puts it there. The unique_ptr takes it over in the next step, freeing an object held
        // before.
        IShape* read = nullptr;
        ok = ReadInto(stream, "shape", TRuntimeDeSerializer<IShape>(&read)) && ok;
        shape.reset(read);
        IShape* none = nullptr;
        // Reading back a stored null counts as success and leaves the pointer null, which differs
        // from the failure for an object that names no type.
        ok = ReadInto(stream, "noShape", TRuntimeDeSerializer<IShape>(&none)) && ok;
        noShape.reset(none);
        return ok;
    }

    static std::vector<unsigned char> MakeBytes()
    {
        const unsigned char values[] = {0, 255, 10, 13, 62};
        return std::vector<unsigned char>(std::begin(values), std::end(values));
    }

    static bool ReadBytes(const IReadDataStream& stream, const char* name, std::vector<unsigned char>& bytes)
    {
        unsigned char* data = nullptr;
        std::int64_t size = 0;
        if (!stream.ReadData(name, data, size))
        {
            return false;
        }
        const std::unique_ptr<unsigned char[]> owned(data);
        // For an empty block the pointer is null and the size 0, which makes an empty range, so
        // the vector is cleared. If the read fails, the vector keeps its content.
        bytes.assign(data, data + size);
        return true;
    }
};

void ExpectSame(const CEveryKind& read, const CEveryKind& written)
{
    EXPECT_EQ(read.flag, written.flag);
    EXPECT_EQ(read.number, written.number);
    EXPECT_EQ(read.smallest, written.smallest);
    EXPECT_EQ(read.largest, written.largest);
    EXPECT_EQ(Bits(read.single), Bits(written.single));
    EXPECT_EQ(Bits(read.negativeZero), Bits(written.negativeZero));
    EXPECT_EQ(Bits(read.plusInfinity), Bits(written.plusInfinity));
    EXPECT_EQ(Bits(read.minusInfinity), Bits(written.minusInfinity));
    // NaN is checked by its property, since the stored text does not carry its payload bits.
    EXPECT_TRUE(std::isnan(read.notANumber));
    EXPECT_EQ(Bits(read.smallestSubnormal), Bits(written.smallestSubnormal));
    EXPECT_EQ(read.text, written.text);
    EXPECT_EQ(read.empty, "");
    EXPECT_EQ(read.bytes, written.bytes);
    EXPECT_EQ(read.noBytes.size(), 0u);
    EXPECT_EQ(read.nestedNumber, written.nestedNumber);
    // The assertion leaves this function before the null pointer could be used below. The caller
    // goes on with its next check.
    ASSERT_NE(read.shape, nullptr);
    // Equal type ids show that the concrete class was created again, and equal areas that its
    // fields were read into it.
    EXPECT_EQ(read.shape->GetTypeId(), written.shape->GetTypeId());
    EXPECT_EQ(read.shape->Area(), written.shape->Area());
    EXPECT_EQ(read.noShape, nullptr);
}

TEST(XmlDataObjectRoundTrip, CompositeObjectWithEveryKind)
{
    Orvik::Serialization::XmlTesting::RegisterTestShapes();
    CEveryKind written;
    // The width and height belong to the concrete class, so they are set before the pointer is
    // moved into the member of the interface type.
    auto rectangle = std::make_unique<CRectangle>();
    rectangle->m_width = 3;
    rectangle->m_height = 5;
    written.shape = std::move(rectangle);
    Orvik::TestSupport::CTempFolder folder;
    for (EXmlLayout layout : kLayouts)
    {
        CXmlDataObject data("Preset", layout);
        ASSERT_TRUE(data.WriteObject("state", written)) << layout;

        CEveryKind fromText;
        // The default of 42 is also the value written, so it is changed first; otherwise a nested
        // number that was not read would go unnoticed.
        fromText.nestedNumber = 0;
        EXPECT_TRUE(Reparse(data)->ReadObject("state", fromText)) << layout;
        ExpectSame(fromText, written);

        // The file name has a blank and characters beyond ASCII, so the path has to be passed on
        // as UTF-8 without conversion.
        const std::string path = folder.File("\xC3\xA9tat \xE2\x99\xAA.xml");
        ASSERT_TRUE(data.SaveFile(path.c_str()));
        CXmlDataObject loaded("Preset", layout);
        ASSERT_TRUE(ParseFile(loaded, path));
        CEveryKind fromFile;
        EXPECT_TRUE(loaded.ReadObject("state", fromFile)) << layout;
        ExpectSame(fromFile, written);
    }
}

TEST(XmlDataObjectRoundTrip, MemoryDataObjectKeepsEveryKind)
{
    CMemDataObject memory;
    const std::int64_t big = std::numeric_limits<std::int64_t>::min();
    memory.WriteInt("i", -7);
    memory.WriteInt64("l", big);
    memory.WriteFloat("f", -0.0f);
    memory.WriteDouble("d", std::numeric_limits<double>::infinity());
    memory.WriteBool("b", true);
    memory.WriteString("s", "a\r\nb");
    memory.WriteString("n", nullptr);
    // The length is given because the block starts with a zero byte, at which a string function
    // would stop.
    memory.WriteData("x", "\0\1\2", 3);
    memory.WriteData("e", nullptr, 0);
    memory.WriteObject("o", CLambdaWriter([](IWriteDataStream& inner) { return inner.WriteInt("deep", 5); }));
    CXmlDataObject data("State", kXmlAttributes);
    ASSERT_TRUE(memory.Serialize(data));

    CMemDataObject restored;
    // The parsed document is a temporary that is gone after this statement, so the values read
    // below must be held by the memory object itself.
    ASSERT_TRUE(restored.DeSerialize(*Reparse(data)));
    int number = 0;
    std::int64_t wide = 0;
    float single = 1.0f;
    double real = 0.0;
    bool flag = false;
    EXPECT_TRUE(restored.ReadInt("i", number));
    EXPECT_EQ(number, -7);
    EXPECT_TRUE(restored.ReadInt64("l", wide));
    EXPECT_EQ(wide, big);
    EXPECT_TRUE(restored.ReadFloat("f", single));
    // -0.0f equals 0.0f, so the sign bit is checked. The variable started at 1, so the sign can
    // come only from the read.
    EXPECT_TRUE(std::signbit(single));
    EXPECT_TRUE(restored.ReadDouble("d", real));
    EXPECT_EQ(real, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(restored.ReadBool("b", flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(ReadText(restored, "s"), "a\r\nb");
    EXPECT_EQ(ReadText(restored, "n"), "");
    std::int64_t size = 0;
    EXPECT_TRUE(restored.ReadData("x", static_cast<void*>(nullptr), size));
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(restored.ReadData("e", static_cast<void*>(nullptr), size));
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(ReadInto(restored, "o",
                         CLambdaReader([&](const IReadDataStream& inner)
                                       { return inner.ReadInt("deep", number) && number == 5; })));
}
} // namespace
