/*
 * Checks CNamedAttributes, a set of named texts with typed getters. One table of texts and
 * expected results drives the number and truth getters twice, first under the current locale and
 * then under a German thread locale; smaller tables cover colours and paths. The remaining tests
 * set, remove, copy and assign attributes. They mostly compare whole sets as maps from name to
 * optional text, so the order inside a set does not matter and a null value stays distinct from an
 * empty one.
 */
#include "foundation/containers/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace
{
using Orvik::Containers::CNamedAttributes;
using Orvik::Containers::IConstNamedAttributes;
using Orvik::Containers::IConstValueIterator;
using Orvik::Core::CColor;

// No text in the getter table reads as 42 or 4.5, so either number in a result proves that the
// default was returned.
constexpr int kIntDefault = 42;
// 4.5 is exact in binary, so narrowing it to float for GetFloat changes nothing.
constexpr double kDoubleDefault = 4.5;

// One text and what each getter must return for it. The plain getters take a leading number and
// ignore the rest, while the strict ones want the whole text to be a number: "12px" gives 12 from
// GetInt but the default 42 from GetIntStrict.
struct GetterCase
{
    const char* text; // null: the attribute is absent
    int getInt;
    int getIntStrict;
    double getDouble;
    double getDoubleStrict;
    bool isTrue;
    bool isFalse;
};

// GetInt stops at the first character that is not part of an integer, so "7.9" gives 7 and "1e3"
// gives 1, although GetDouble reads 1000. The empty text gives the default everywhere except in
// GetDoubleStrict, which gives 0. The words true and false count as 1 and 0 in lower case only:
// "True" falls back to the defaults.
const GetterCase kGetterCases[] = {
    {"12", 12, 12, 12.0, 12.0, false, false},
    {"12px", 12, kIntDefault, 12.0, kDoubleDefault, false, false},
    {"-3", -3, -3, -3.0, -3.0, false, false},
    {"7.9", 7, kIntDefault, 7.9, 7.9, false, false},
    {"1e3", 1, kIntDefault, 1000.0, 1000.0, false, false},
    {"1,5", 1, kIntDefault, 1.0, kDoubleDefault, false, false},
    {"", kIntDefault, kIntDefault, kDoubleDefault, 0.0, false, false},
    {"abc", kIntDefault, kIntDefault, kDoubleDefault, kDoubleDefault, false, false},
    {"true", 1, 1, 1.0, 1.0, true, false},
    {"false", 0, 0, 0.0, 0.0, false, true},
    {"True", kIntDefault, kIntDefault, kDoubleDefault, kDoubleDefault, false, false},
    {"1", 1, 1, 1.0, 1.0, true, false},
    {"0", 0, 0, 0.0, 0.0, false, true},
    {nullptr, kIntDefault, kIntDefault, kDoubleDefault, kDoubleDefault, false, false},
};

// Null leaves the set empty, so a test sees a missing attribute and not an entry whose value is
// null.
CNamedAttributes With(const char* text)
{
    CNamedAttributes attributes;
    if (text != nullptr)
    {
        attributes.SetAttribute("v", text);
    }
    return attributes;
}

// Walks the names and the values in step and pairs what they give, which works only while both
// iterators use the same order. They must also end together: values that end early fail the check
// inside the loop, values left over fail the one after it.
std::map<std::string, std::optional<std::string>> AttributePairs(const IConstNamedAttributes& attributes)
{
    std::map<std::string, std::optional<std::string>> pairs;
    // The caller owns the iterators that GetNames and GetValues return; the smart pointers delete
    // them on return.
    std::unique_ptr<IConstValueIterator<const char*>> names(attributes.GetNames());
    std::unique_ptr<IConstValueIterator<const char*>> values(attributes.GetValues());
    // Both need Reset first, because a new iterator reports that it is done and the loop would not
    // run at all.
    for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
    {
        EXPECT_FALSE(values->IsDone());
        const char* value = values->GetValue();
        // A null value must be caught here, since building a std::string from a null pointer is
        // undefined.
        pairs[names->GetValue()] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    EXPECT_TRUE(values->IsDone());
    return pairs;
}

void ExpectGetters(const GetterCase& row)
{
    // The same checks run for each row, so the trace is what tells which text a failure belongs
    // to.
    SCOPED_TRACE(row.text != nullptr ? row.text : "(absent)");
    const CNamedAttributes attributes = With(row.text);
    EXPECT_EQ(attributes.GetInt("v", kIntDefault), row.getInt);
    EXPECT_EQ(attributes.GetIntStrict("v", kIntDefault), row.getIntStrict);
    EXPECT_DOUBLE_EQ(attributes.GetDouble("v", kDoubleDefault), row.getDouble);
    EXPECT_DOUBLE_EQ(attributes.GetDoubleStrict("v", kDoubleDefault), row.getDoubleStrict);
    // The expected float is the expected double narrowed, so GetFloat is held to the rules of
    // GetDouble. 7.9 has no exact float, hence the comparison with a small tolerance.
    EXPECT_FLOAT_EQ(attributes.GetFloat("v", static_cast<float>(kDoubleDefault)),
                    static_cast<float>(row.getDouble));
    EXPECT_EQ(attributes.IsTrue("v"), row.isTrue);
    EXPECT_EQ(attributes.IsFalse("v"), row.isFalse);
}

TEST(NamedAttributesGetters, ReadTypedValuesFromAttributeTexts)
{
    for (const GetterCase& row : kGetterCases)
    {
        ExpectGetters(row);
    }
}

TEST(NamedAttributesGetters, ReadNumbersInTheCLocaleWhateverTheThreadLocale)
{
    // German uses a decimal comma, so a getter that followed the thread locale would read "1,5" as
    // 1.5 and stop at the dot of "7.9". The table expects 1.0 and 7.9 instead.
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (german == nullptr)
    {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    // uselocale changes the locale of this thread only and returns the one it replaces, which is
    // needed to restore it below.
    const locale_t previous = uselocale(german);
    for (const GetterCase& row : kGetterCases)
    {
        ExpectGetters(row);
    }
    // The old locale has to be back in use before the German one is freed, since freeing a locale
    // that a thread still uses is undefined. ExpectGetters has only non-fatal checks, so a failed
    // row does not skip this step.
    uselocale(previous);
    freelocale(german);
}

TEST(NamedAttributesGetters, ReadColoursFromHexadecimalTexts)
{
    // No row yields this colour from its text, so seeing it proves that the fallback was used.
    const CColor fallback(1, 2, 3);
    struct ColorCase
    {
        const char* text;
        CColor expected;
    };
    // The characters after # are read as one hexadecimal number whose low 24 bits are red, green
    // and blue, so "#12" is 0x000012, a blue of 0x12. "#-1" has all bits set and gives white. With
    // no digits after # the number is 0, which is black; the fallback is returned only when the #
    // or the whole attribute is missing.
    const ColorCase cases[] = {
        {"#FF8000", CColor(255, 128, 0)},
        {"#0000ff", CColor(0, 0, 255)},
        {"#12", CColor(0, 0, 0x12)},
        {"#FF123456", CColor(0x12, 0x34, 0x56)}, // an alpha byte above the colour
        {"#80FFFFFF", CColor(255, 255, 255)},
        {"#1FF123456", CColor(255, 255, 255)}, // beyond 32 bits: the maximum
        {"#-1", CColor(255, 255, 255)},
        {"#0x00FF00", CColor(0, 255, 0)},
        {"#FF8000px", CColor(255, 128, 0)},
        {"#", CColor(0, 0, 0)},
        {"#zz", CColor(0, 0, 0)},
        {"FF8000", fallback},
        {nullptr, fallback},
    };
    for (const ColorCase& c : cases)
    {
        EXPECT_EQ(With(c.text).GetColor("v", fallback), c.expected)
            << (c.text != nullptr ? c.text : "(absent)");
    }
}

TEST(NamedAttributesGetters, CompareTextsByteForByte)
{
    EXPECT_TRUE(With("Gain").Equals("v", "Gain"));
    EXPECT_FALSE(With("Gain").Equals("v", "gain"));
    // An absent attribute and an empty text are different things: null equals only the absent one,
    // and "" does not equal it.
    EXPECT_FALSE(With("").Equals("v", nullptr));
    EXPECT_TRUE(With(nullptr).Equals("v", nullptr));
    EXPECT_FALSE(With(nullptr).Equals("v", ""));
}

TEST(NamedAttributesGetters, ResolvePathValuesAgainstTheBaseFolder)
{
    struct PathCase
    {
        const char* text;
        const char* base;
        const char* expected;
    };
    // Backslashes become slashes, and empty, "." and ".." parts are resolved: "./x//y/../a.png"
    // under "/data" drops y again and ends as "/data/x/a.png". An absolute text ignores the base.
    // Without a base, "a/../.." uses up a and keeps the second "..", as nothing is left for it to
    // remove.
    const PathCase cases[] = {
        {"skins/a.png", "/data", "/data/skins/a.png"},
        {"skins/a.png", "/data/", "/data/skins/a.png"},
        {"skins\\sub\\a.png", "/data", "/data/skins/sub/a.png"},
        {"../a.png", "/data/skins", "/data/a.png"},
        {"./x//y/../a.png", "/data", "/data/x/a.png"},
        {"/abs/./dir/../a.png", "/data", "/abs/a.png"},
        {"a/b/", "", "a/b"},
        {"a/../..", nullptr, ".."},
        {"", "/data", "/data"},
    };
    for (const PathCase& row : cases)
    {
        SCOPED_TRACE(row.text);
        // The result is an array that the caller must release with delete[], hence the array form
        // of the smart pointer.
        std::unique_ptr<char[]> path(With(row.text).GetPathValue("v", row.base));
        ASSERT_NE(path, nullptr);
        EXPECT_STREQ(path.get(), row.expected);
    }
    // An absent attribute gives null, whereas the empty text in the table gives the base folder
    // itself.
    EXPECT_EQ(With(nullptr).GetPathValue("v", "/data"), nullptr);
}

TEST(NamedAttributesContent, SettingANameTwiceKeepsTheLastValue)
{
    CNamedAttributes attributes;
    attributes.SetAttribute("gain", "1");
    attributes.SetAttribute("Gain", "2");
    attributes.SetAttribute("gain", "3");
    // Names are compared by case, so three calls leave two entries: "gain", overwritten by the
    // last call, and "Gain".
    EXPECT_EQ(attributes.GetCount(), 2);
    EXPECT_STREQ(attributes.GetValue("gain"), "3");
    EXPECT_STREQ(attributes.GetValue("Gain"), "2");
    // The new value is the text that the set itself returned. An implementation that released the
    // old text before copying the new one could read freed memory here.
    attributes.SetAttribute("gain", attributes.GetValue("gain"));
    EXPECT_STREQ(attributes.GetValue("gain"), "3");
}

TEST(NamedAttributesContent, IgnoresNullAndEmptyNamesAndKeepsNullValuesAsAbsent)
{
    CNamedAttributes attributes;
    attributes.SetAttribute(nullptr, "x");
    attributes.SetAttribute("", "x");
    // A null value still makes an entry and counts as one, although the getters then answer as
    // they do for an unknown name.
    attributes.SetAttribute("none", nullptr);
    EXPECT_EQ(attributes.GetCount(), 1);
    EXPECT_EQ(attributes.GetValue("none"), nullptr);
    EXPECT_EQ(attributes.GetValue(nullptr), nullptr);
    EXPECT_EQ(attributes.GetInt("none", 7), 7);
    EXPECT_EQ(AttributePairs(attributes),
              (std::map<std::string, std::optional<std::string>>{{"none", std::nullopt}}));
}

TEST(NamedAttributesContent, RemovesAndClears)
{
    CNamedAttributes attributes;
    attributes.SetAttribute("a", "1");
    attributes.SetAttribute("b", "2");
    attributes.RemoveAttribute("a");
    // Removing an unknown or null name does nothing, so the count below drops by one only.
    attributes.RemoveAttribute("unknown");
    attributes.RemoveAttribute(nullptr);
    EXPECT_EQ(attributes.GetCount(), 1);
    EXPECT_EQ(attributes.GetValue("a"), nullptr);
    attributes.Clear();
    EXPECT_EQ(attributes.GetCount(), 0);
    std::unique_ptr<IConstValueIterator<const char*>> names(attributes.GetNames());
    names->Reset();
    EXPECT_TRUE(names->IsDone());
}

TEST(NamedAttributesContent, NamesAndValuesIterateInTheSameOrder)
{
    CNamedAttributes attributes;
    std::map<std::string, std::optional<std::string>> expected;
    // Each value is three times the number in its name, so name7 must come back with 21 and a
    // shifted pairing shows up.
    for (int i = 0; i < 40; ++i)
    {
        const std::string name = "name" + std::to_string(i);
        attributes.SetAttribute(name.c_str(), std::to_string(i * 3).c_str());
        expected[name] = std::to_string(i * 3);
    }
    EXPECT_EQ(AttributePairs(attributes), expected);

    std::unique_ptr<IConstValueIterator<const char*>> names(attributes.GetNames());
    EXPECT_TRUE(names->IsDone()) << "a new iterator is done until Reset";
    names->Reset();
    // End moves the iterator past all 40 entries at once.
    names->End();
    EXPECT_TRUE(names->IsDone());
}

TEST(NamedAttributesContent, CopiesAreIndependent)
{
    CNamedAttributes original;
    original.SetAttribute("a", "1");
    original.SetAttribute("null", nullptr);

    CNamedAttributes copy(original);
    // The cast selects the constructor that takes a pointer to the interface, which also accepts
    // null, as the end of this test shows.
    CNamedAttributes fromPointer(static_cast<const IConstNamedAttributes*>(&original));
    CNamedAttributes assigned;
    // Assignment replaces the content and does not merge, so this entry must be gone afterwards.
    assigned.SetAttribute("stale", "x");
    assigned = static_cast<const IConstNamedAttributes&>(original);
    // Changing the original after the copies are made shows that they hold texts of their own:
    // they must still say "1".
    original.SetAttribute("a", "changed");

    for (const CNamedAttributes* attributes : {&copy, &fromPointer, &assigned})
    {
        EXPECT_EQ(AttributePairs(*attributes),
                  (std::map<std::string, std::optional<std::string>>{{"a", "1"}, {"null", std::nullopt}}));
    }
    EXPECT_EQ(CNamedAttributes(nullptr).GetCount(), 0);
    // Assigning a null pointer empties the set.
    assigned = static_cast<const IConstNamedAttributes*>(nullptr);
    EXPECT_EQ(assigned.GetCount(), 0);
}

TEST(NamedAttributesContent, AssigningASetToItselfKeepsIt)
{
    CNamedAttributes attributes;
    attributes.SetAttribute("a", "1");
    const CNamedAttributes& self = attributes;
    // The two assignments go through different overloads, one for the class and one for the
    // interface. Either would lose the entry if it cleared the target before reading the source.
    attributes = self;
    attributes = static_cast<const IConstNamedAttributes&>(self);
    EXPECT_STREQ(attributes.GetValue("a"), "1");
}

TEST(NamedAttributesContent, CopyToWithPrefixStripsThePrefix)
{
    CNamedAttributes source;
    source.SetAttribute("x_min", "0");
    source.SetAttribute("x_max", "10");
    // Without its prefix this name is empty, and SetAttribute ignores empty names.
    source.SetAttribute("x_", "ignored: empty name");
    source.SetAttribute("y_min", "5");

    CNamedAttributes target;
    source.CopyToWithPrefix(target, "x_");
    EXPECT_EQ(AttributePairs(target),
              (std::map<std::string, std::optional<std::string>>{{"min", "0"}, {"max", "10"}}));

    CNamedAttributes all;
    // The empty prefix fits every name and strips nothing, which makes this a full copy.
    source.CopyToWithPrefix(all, "");
    EXPECT_EQ(AttributePairs(all), AttributePairs(source));

    // Into itself: a copied name can overwrite a value that is copied after it.
    CNamedAttributes self;
    // "aab" turns into "ab" and "ab" into "b". If "1" were written to "ab" before the old "2" had
    // been read, "b" would get "1", so the values have to be collected before the first write.
    self.SetAttribute("aab", "1");
    self.SetAttribute("ab", "2");
    self.CopyToWithPrefix(self, "a");
    EXPECT_STREQ(self.GetValue("ab"), "1");
    EXPECT_STREQ(self.GetValue("b"), "2");
}
} // namespace
