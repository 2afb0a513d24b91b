/*
 * Pins down the string's text, its count and its buffer capacity, as each has rules of its own.
 * The count includes the terminating zero, so it is the length plus one, except that a string with
 * no text has count 0 and still reads as "". Edits and searches run from a table and are compared
 * through Describe; other tests cover buffer ownership, growth, formatting, number parsing and use
 * in containers. Many expected capacities follow from the growth rule and change with it.
 */
#include "foundation/core/CCharString.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvik::Core::CCharString;
using Orvik::TestSupport::CAllocationCounter;

// The text of a string with its count, so that "no text" (count 0) and ""
// (count 1) are told apart.
std::string Describe(const CCharString& s)
{
    // The explicit length keeps zero bytes inside the text, as in the row that expects "xa", a
    // zero, "b" and count 5.
    return std::string(s.GetCString(), s.GetLength()) + "|" + std::to_string(s.GetCount());
}

TEST(CCharStringEmpty, NullAndEmptyTextsDifferOnlyInCountAndBuffer)
{
    const CCharString none(nullptr);
    const CCharString empty("");
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetCapacity(), 0);
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_EQ(empty.GetCount(), 1);
    // Even an empty text needs a byte for its zero, and the smallest buffer is four bytes.
    EXPECT_EQ(empty.GetCapacity(), 4);
    for (const CCharString* s : {&none, &empty})
    {
        EXPECT_STREQ(s->GetCString(), "");
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_TRUE(*s == "");
        EXPECT_TRUE(*s == static_cast<const char*>(nullptr));
    }
    EXPECT_TRUE(none == empty);
    // Neither is less than the other, so an ordered container treats them as one key.
    EXPECT_FALSE(none < empty || empty < none);

    const CCharString copyOfNone(none);
    // A copy does not preserve the difference: copying no text gives an empty text with count 1.
    EXPECT_EQ(copyOfNone.GetCount(), 1);
}

TEST(CCharStringEmpty, AppendingNothingKeepsNoText)
{
    CCharString s;
    s.Append(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.GetCount(), 0);
    s.Append("");
    EXPECT_EQ(s.GetCount(), 0);
    // The counted form behaves differently from the two calls above: even with length 0 it turns
    // no text into an empty text.
    s.Append("ignored", 0, false);
    EXPECT_EQ(Describe(s), "|1");
    // A negative length adds nothing.
    s.Append("x", -1, false);
    EXPECT_EQ(Describe(s), "|1");
}

// One table row: the operation runs on a string made from the initial text, then its result and
// the state it leaves are both compared.
struct SOperationCase
{
    const char* name;
    const char* initial;
    std::function<int(CCharString&)> operation;
    int expectedResult;
    std::string expected; // text, "|", count
};

TEST(CCharStringOperations, TableOfEditsAndSearches)
{
    // Edits without a result yield this through the comma operator. Being a compile-time constant,
    // it needs no capture in the lambdas.
    const int none = 0;
    // Searching for a zero byte finds the terminator, at index 3 of "abc". Matches do not overlap,
    // so "aaaa" holds "aa" twice and "aaa" becomes "ba". Replacing everything away leaves count 0,
    // while truncating to nothing leaves count 1. The "own" and "self" rows pass pointers into the
    // buffer being edited, so the source must survive a move or overwrite: inserting "abc" into
    // itself at 1 gives "a" + "abc" + "bc". Reserving 10 bytes gives a capacity of 12.
    const std::vector<SOperationCase> cases = {
        {"Find zero byte", "abc", [](CCharString& s) { return s.Find('\0', 0); }, 3, "abc|4"},
        {"Find empty pattern", "abc", [](CCharString& s) { return s.Find("", 1); }, 1, "abc|4"},
        {"Find from the end", "abc", [](CCharString& s) { return s.Find("a", 3); }, -1, "abc|4"},
        {"Find pattern", "abcabc", [](CCharString& s) { return s.Find("ca", 0); }, 2, "abcabc|7"},
        {"FindLast whole text", "banana", [](CCharString& s) { return s.FindLast('a', -1); }, 5, "banana|7"},
        {"FindLast from index", "banana", [](CCharString& s) { return s.FindLast('n', 3); }, 2, "banana|7"},
        {"CountOccurrences", "aaaa", [](CCharString& s) { return s.CountOccurrences("aa"); }, 2, "aaaa|5"},
        {"Replace even", "aaaa", [](CCharString& s) { return s.Replace("aa", "b"); }, 2, "bb|3"},
        {"Replace odd", "aaa", [](CCharString& s) { return s.Replace("aa", "b"); }, 1, "ba|3"},
        {"Replace to nothing", "abab", [](CCharString& s) { return s.Replace("ab", ""); }, 2, "|0"},
        {"Replace growing", "a.b.c", [](CCharString& s) { return s.Replace(".", "::"); }, 2, "a::b::c|8"},
        {"Replace missing", "abc", [](CCharString& s) { return s.Replace("x", "y"); }, 0, "abc|4"},
        {"Insert inside", "abc", [](CCharString& s) { return s.Insert("XY", 1), none; }, 0, "aXYbc|6"},
        {"Insert at end", "abc", [](CCharString& s) { return s.Insert("XY", 3), none; }, 0, "abcXY|6"},
        {"Insert past end", "abc", [](CCharString& s) { return s.Insert("XY", 4), none; }, 0, "abc|4"},
        {"Insert own text", "abc", [](CCharString& s) { return s.Insert(s.GetCString(), 1), none; }, 0,
         "aabcbc|7"},
        {"Truncate", "abcd", [](CCharString& s) { return s.Truncate(2, false), none; }, 0, "ab|3"},
        {"Truncate longer", "abcd", [](CCharString& s) { return s.Truncate(10, false), none; }, 0, "abcd|5"},
        {"Truncate negative", "abcd", [](CCharString& s) { return s.Truncate(-3, true), none; }, 0, "|1"},
        {"Append self", "abc", [](CCharString& s) { return s.Append(s), none; }, 0, "abcabc|7"},
        {"Append own tail", "abcd", [](CCharString& s) { return s.Append(s.GetCString() + 2), none; }, 0,
         "abcdcd|7"},
        {"Append counted bytes", "x", [](CCharString& s) { return s.Append("a\0b", 3, false), none; }, 0,
         std::string("xa\0b|5", 6)},
        {"Assign own tail", "abcdef", [](CCharString& s) { return s.Assign(s.GetCString() + 4, true), none; },
         0, "ef|3"},
        {"Assign null", "abc", [](CCharString& s) { return s.Assign(nullptr, false), none; }, 0, "|0"},
        {"ToLower", "AbZ\xC3\x84", [](CCharString& s) { return s.ToLower(), none; }, 0, "abz\xC3\x84|6"},
        {"Reserve on no text", nullptr, [](CCharString& s) { return s.Reserve(10, true), s.GetCapacity(); },
         12, "|1"},
        {"Reserve keeps text", "abcdef", [](CCharString& s) { return s.Reserve(1, true), none; }, 0,
         "abcdef|7"},
        {"Clear", "abc", [](CCharString& s) { return s.Clear(false), s.GetCapacity(); }, 4, "|0"},
    };
    for (const SOperationCase& c : cases)
    {
        // A null initial text starts the row from a string without text.
        CCharString s(c.initial);
        // Must run before Describe, which looks at the state the operation leaves.
        EXPECT_EQ(c.operation(s), c.expectedResult) << c.name;
        EXPECT_EQ(Describe(s), c.expected) << c.name;
        // Once there is at least one character, the terminator must follow the text and lie within
        // the buffer.
        if (s.GetCount() >= 2)
        {
            EXPECT_EQ(s.GetCString()[s.GetLength()], '\0') << c.name;
            EXPECT_GE(s.GetCapacity(), s.GetCount()) << c.name;
        }
    }
}

TEST(CCharStringOperations, SubStringsAndLeftParts)
{
    const CCharString source("abcdef");
    CCharString part;
    // Both indices are inclusive, so 2 to 3 gives two characters and a count of 3.
    part.AssignSubString(source, 2, 3, false);
    EXPECT_EQ(Describe(part), "cd|3");
    // An end of -1 means up to the last character, and an end past the text is cut back to it, as
    // the next case shows.
    part.AssignSubString(source, 2, -1, false);
    EXPECT_EQ(Describe(part), "cdef|5");
    part.AssignSubString(source, 2, 99, false);
    EXPECT_EQ(Describe(part), "cdef|5");
    // A start at the length selects nothing and leaves no text, count 0, as does an end before the
    // start.
    part.AssignSubString(source, 6, -1, false);
    EXPECT_EQ(Describe(part), "|0");
    part.AssignSubString(source, 3, 1, false);
    EXPECT_EQ(Describe(part), "|0");

    CCharString self("abcdefghijklmnop");
    // Source and target are one string, so the range must be read before its buffer is overwritten
    // or released.
    self.GetSubString(10, 12, self);
    EXPECT_EQ(Describe(self), "klm|4");

    part.AssignLeft(CCharString("abc"), 10, false);
    EXPECT_EQ(Describe(part), "abc|4");
    part.AssignLeft(source, 0, false);
    EXPECT_EQ(Describe(part), "|0");
}

TEST(CCharStringOperations, ReplaceLeavesAnExactBuffer)
{
    CCharString s("one two one");
    EXPECT_EQ(s.Replace("one", "three"), 2);
    EXPECT_STREQ(s.GetCString(), "three two three");
    EXPECT_EQ(s.GetCount(), 16);
    // 15 characters and the zero make 16, with no spare room added.
    EXPECT_EQ(s.GetCapacity(), 16);
}

TEST(CCharStringOperations, OrderingIsByUnsignedBytes)
{
    // Upper case sorts first, since "B" is 66 and "a" is 97.
    EXPECT_TRUE(CCharString("B") < CCharString("a"));
    EXPECT_TRUE(CCharString("ab") < CCharString("abc"));
    EXPECT_FALSE(CCharString("abc") < CCharString("ab"));
    // 0x7A is 122 and 0xC3 is 195; compared as signed char, 0xC3 would be -61 and the order would
    // flip.
    EXPECT_TRUE(CCharString("x\x7A") < CCharString("x\xC3"));
    EXPECT_FALSE(CCharString("x\xC3") < CCharString("x\x7A"));
    EXPECT_TRUE(CCharString("abc") != CCharString("abd"));
    EXPECT_TRUE("abc" == CCharString("abc"));
}

TEST(CCharStringOperations, OutOfRangeIndicesGiveASharedZeroByte)
{
    CCharString s("abc");
    EXPECT_EQ(s.GetAt(1), s.GetData() + 1);
    // The terminator of a non-empty text still counts as in range.
    EXPECT_EQ(s.GetAt(3), s.GetData() + 3);
    for (const int index : {-1, 4})
    {
        const char* byte = s.GetAt(index);
        EXPECT_EQ(*byte, '\0');
        // The zero byte has to come from outside the string's own buffer.
        EXPECT_TRUE(byte < s.GetData() || byte >= s.GetData() + s.GetCapacity());
    }
    CCharString empty("");
    EXPECT_EQ(*empty.GetAt(0), '\0');
    // For an empty text even index 0 gives the shared byte, although the buffer has its own
    // terminator there.
    EXPECT_NE(empty.GetAt(0), empty.GetData());
}

TEST(CCharStringOperations, BuffersChangeHands)
{
    CCharString s("text");
    // The caller owns the duplicate and frees it with array delete, which this pointer type does.
    std::unique_ptr<char[]> copy(s.Duplicate());
    EXPECT_STREQ(copy.get(), "text");
    EXPECT_NE(copy.get(), s.GetData());

    // Hands over ownership of the buffer and leaves the string with no text and no buffer.
    std::unique_ptr<char[]> taken(s.Detach());
    EXPECT_STREQ(taken.get(), "text");
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.GetData(), nullptr);
    // Duplicating no text still allocates, so the caller gets "" and not null.
    std::unique_ptr<char[]> emptyCopy(s.Duplicate());
    EXPECT_STREQ(emptyCopy.get(), "");

    // Ownership must leave the smart pointer here, or the array would be freed twice.
    s.Attach(taken.release());
    EXPECT_STREQ(s.GetCString(), "text");
    EXPECT_EQ(s.GetCount(), 5);
    // The string cannot see the size of the array, so the capacity is the text length plus the
    // zero.
    EXPECT_EQ(s.GetCapacity(), 5);
    s.Attach(nullptr);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.GetCapacity(), 0);

    using StringObject =
        Orvik::Core::TDynamicVector<char, Orvik::Core::CExpGrowthStrategy, Orvik::Core::TMemoryCopier>;
    char* owned = new char[8];
    std::strcpy(owned, "owned");
    // With true the string takes the array and later deletes it, so it must come from new[]. With
    // false it copies, which is why a local array will do below.
    const StringObject taking(owned, true);
    EXPECT_EQ(taking.GetData(), owned);
    char borrowed[] = "borrowed";
    const StringObject copying(borrowed, false);
    EXPECT_NE(copying.GetData(), borrowed);
    EXPECT_STREQ(copying.GetCString(), "borrowed");

    CCharString moved(CCharString("moved text"));
    CCharString target(std::move(moved));
    EXPECT_STREQ(target.GetCString(), "moved text");
    // Reading a moved-from string is deliberate: the move must leave it without text.
    EXPECT_EQ(moved.GetCount(), 0);
    target = CCharString("other");
    EXPECT_STREQ(target.GetCString(), "other");
}

TEST(CCharStringCapacity, GrowthRuleExamples)
{
    struct SStep
    {
        int count;
        bool allowShrink;
        int expectedCapacity;
    };
    // The rows run on one string, so each capacity depends on the rows before and their order
    // matters. Capacity stays put while the count fits and shrinking is off. With shrinking
    // allowed, 13 keeps the 20 it got when growing, 12 drops back to 12, and 0 frees the buffer.
    const std::vector<SStep> steps = {
        {1, false, 4},   {5, false, 8},  {9, false, 12},  {13, false, 20},
        {20, false, 20}, {13, true, 20}, {12, false, 20}, {12, true, 12},
        {3, false, 12},  {0, true, 0},   {31, false, 32}, {49, false, 48 + 4},
    };
    CCharString s;
    for (const SStep& step : steps)
    {
        s.SetSize(step.count, step.allowShrink);
        EXPECT_EQ(s.GetCount(), step.count);
        EXPECT_EQ(s.GetCapacity(), step.expectedCapacity) << "count " << step.count;
        EXPECT_EQ(s.GetData() == nullptr, step.expectedCapacity == 0);
    }
}

TEST(CCharStringCapacity, GrowingAndShrinkingKeepTheBytes)
{
    CCharString s("0123456789");
    s.Append("abcdefghij");
    EXPECT_STREQ(s.GetCString(), "0123456789abcdefghij");
    // Three characters and the zero exactly fill the smallest buffer, so shrinking has to keep all
    // four bytes.
    s.Truncate(3, true);
    EXPECT_EQ(s.GetCapacity(), 4);
    EXPECT_STREQ(s.GetCString(), "012");
}

TEST(CCharStringCapacity, ReadingNeverAllocates)
{
    const CCharString a("some text");
    const CCharString b("some other text");
    const CCharString none;
    // The strings are built before the count starts, so only the reads and comparisons are
    // measured.
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            EXPECT_EQ(a.GetLength(), 9);
            EXPECT_FALSE(a.IsEmpty());
            EXPECT_STREQ(none.GetCString(), "");
            EXPECT_FALSE(a == b);
            // The texts first differ at "o" against "t", so the longer one sorts first.
            EXPECT_TRUE(b < a);
            EXPECT_TRUE(a == "some text");
        });
    EXPECT_EQ(allocations, 0u);
}

TEST(CCharStringFormat, GrowsTheBufferWhenTheResultDoesNotFit)
{
    CCharString s;
    s.Format("%d-%s", 42, "x");
    EXPECT_EQ(Describe(s), "42-x|5");
    EXPECT_EQ(s.GetCapacity(), 8);

    const std::string longText(100, 'z');
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(std::string(s.GetCString()), "<" + longText + ">");
    // 100 characters, two brackets and the zero.
    EXPECT_EQ(s.GetCount(), 103);
    EXPECT_EQ(s.GetCapacity(), 104);

    s.Format("%s", "");
    EXPECT_EQ(Describe(s), "|1");
    // A shorter result keeps the large buffer.
    EXPECT_EQ(s.GetCapacity(), 104);

    CCharString empty;
    empty.Format("%s", "");
    // Formatting to nothing must still make a text, count 1, even where there was no buffer.
    EXPECT_EQ(Describe(empty), "|1");
}

TEST(CCharStringFormat, WritesIntoAReservedBuffer)
{
    CCharString s;
    s.Reserve(50, true);
    char* buffer = s.GetData();
    s.Format("%.3f|%5d", 2.5, 7);
    EXPECT_STREQ(s.GetCString(), "2.500|    7");
    // The same pointer shows that the 12 bytes of the result went straight into the 50 or more
    // reserved.
    EXPECT_EQ(s.GetData(), buffer);
}

TEST(CCharStringNumbers, ParsesLikeTheCLibraryInTheCLocale)
{
    double value = -1;
    // Parsing stops at the first character that does not fit, so the trailing "x" is no failure.
    EXPECT_TRUE(CCharString("1.5e3x").ToDouble(value));
    EXPECT_EQ(value, 1500.0);
    EXPECT_FALSE(CCharString("abc").ToDouble(value));
    // A text without a number sets the value to 0, while a string with no text, tested below,
    // leaves it alone.
    EXPECT_EQ(value, 0.0);
    // Only a point separates decimals, so parsing ends at the comma and gives 3.
    EXPECT_TRUE(CCharString("3,5").ToDouble(value));
    EXPECT_EQ(value, 3.0);
    value = -1;
    EXPECT_FALSE(CCharString().ToDouble(value));
    EXPECT_EQ(value, -1.0);

    struct SIntCase
    {
        const char* text;
        int base;
        bool parsed;
        int value;
    };
    // Base 0 lets the prefix decide: "0x1F" is hexadecimal 31 and "017" octal 15. Numbers out of
    // range count as parsed and are clamped, starting at 2147483648, one above INT_MAX.
    const std::vector<SIntCase> cases = {
        {"  +12", 10, true, 12},
        {"-7abc", 10, true, -7},
        {"0x1F", 0, true, 31},
        {"017", 0, true, 15},
        {"ff", 16, true, 255},
        {"abc", 10, false, 0},
        {"2147483647", 10, true, INT_MAX},
        {"2147483648", 10, true, INT_MAX},
        {"99999999999", 10, true, INT_MAX},
        {"-99999999999", 10, true, INT_MIN},
        {"", 10, false, 0},
    };
    for (const SIntCase& c : cases)
    {
        // The preset shows that a failed parse also writes its result, since those rows expect 0.
        int parsed = 123;
        EXPECT_EQ(CCharString(c.text).ToInt(parsed, c.base), c.parsed) << c.text;
        EXPECT_EQ(parsed, c.value) << c.text;
    }
}

TEST(CCharStringContainers, WorksAsAnOrderedKey)
{
    std::map<CCharString, int> map;
    map["b"] = 2;
    map["B"] = 1;
    map["a"] = 3;
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
    {
        keys.emplace_back(key.GetCString());
    }
    // The map sorts by byte value, so "B" (66) comes before "a" (97).
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b"}));

    std::vector<CCharString> list;
    // Fifty additions make the vector relocate its strings as it grows, and their texts must
    // survive that.
    for (int i = 0; i < 50; ++i)
    {
        list.emplace_back(std::to_string(i).c_str());
    }
    EXPECT_STREQ(list[49].GetCString(), "49");
}
} // namespace
