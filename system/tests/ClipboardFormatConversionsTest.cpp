/*
 * Checks the conversions between path lists or UTF-8 text and three clipboard forms: file-drop
 * blocks, URI lists and UTF-16 text blocks. What the writers make is fed straight back to the
 * matching readers. Malformed blocks are assembled by hand, with DropBlock laying out the header
 * and Units turning UTF-16 into bytes. Refused input must return false, and a refused read must
 * leave the output as it was before the call.
 */
#include "system/platform/clipboard/FormatConversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using wl::Bytes;

// A CF_HDROP block built by hand: header fields, then raw bytes.
Bytes DropBlock(std::uint32_t start, std::uint32_t wide, const std::vector<wl::BYTE>& tail)
{
    // Header bytes not written below stay zero. The list offset goes at byte 0 and the wide flag
    // at byte 16.
    Bytes block(wl::kDropFilesHeaderSize, 0);
    std::memcpy(block.data(), &start, 4);
    std::memcpy(block.data() + 16, &wide, 4);
    block.insert(block.end(), tail.begin(), tail.end());
    return block;
}

Bytes Units(const std::u16string& units)
{
    Bytes bytes;
    for (const char16_t unit : units)
    {
        // Low byte first: U+00E9 becomes E9 00.
        bytes.push_back(static_cast<wl::BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<wl::BYTE>(unit >> 8));
    }
    return bytes;
}

TEST(ClipboardFormatConversions, FileDropsAndUriListsRoundTripAwkwardPaths)
{
    const std::vector<std::vector<std::string>> cases = {
        {"/tmp/plain.wav"},
        {"/home/me/My Impulses/hall 2.wav", "/tmp/100% wet.wav"},
        {"/données/réverbération ünd 音.wav", "/tmp/😀/#?&=+;.wav"},
        {"/a%20b", "/with\\backslash"},
    };
    for (const auto& paths : cases)
    {
        Bytes block;
        ASSERT_TRUE(wl::MakeFileDrop(paths, block));
        // Two zero characters take 4 bytes, so this also keeps the size - 3 index below inside the
        // block.
        ASSERT_GE(block.size(), 4u);
        EXPECT_EQ(block[block.size() - 1], 0);
        EXPECT_EQ(block[block.size() - 3], 0) << "the list ends with two zero characters";
        std::vector<std::string> read;
        ASSERT_TRUE(wl::ReadFileDrop(block.data(), block.size(), read));
        EXPECT_EQ(read, paths);

        std::string list;
        ASSERT_TRUE(wl::MakeUriList(paths, list));
        EXPECT_EQ(list.find(' '), std::string::npos);
        EXPECT_EQ(list.compare(0, 8, "file:///"), 0);
        EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
        std::vector<std::string> parsed;
        ASSERT_TRUE(wl::ReadUriList(list, parsed));
        EXPECT_EQ(parsed, paths);
    }
    std::string list;
    // The percent sign is itself escaped, so a path that really contains %20, like /a%20b above,
    // does not come back with a space. The é is escaped as its two UTF-8 bytes, C3 and A9.
    ASSERT_TRUE(wl::MakeUriList({"/tmp/100% wet é.wav"}, list));
    EXPECT_EQ(list, "file:///tmp/100%25%20wet%20%C3%A9.wav\r\n");
}

TEST(ClipboardFormatConversions, WritersRefuseWhatTheyCannotMakeWellFormed)
{
    Bytes block;
    std::string list;
    // In the last list only the second path is bad: one bad entry refuses the whole list.
    for (const std::vector<std::string>& paths :
         {std::vector<std::string>{}, {""}, {"relative/path"}, {"/ok", "no-slash"}})
    {
        EXPECT_FALSE(wl::MakeFileDrop(paths, block));
        EXPECT_FALSE(wl::MakeUriList(paths, list));
    }
    EXPECT_FALSE(wl::MakeFileDrop(std::vector<std::string>(wl::kMaxDropPaths + 1, "/a"), block));
    EXPECT_TRUE(wl::MakeFileDrop(std::vector<std::string>(wl::kMaxDropPaths, "/a"), block));
}

TEST(ClipboardFormatConversions, MalformedOutsideDataFailsAndLeavesTheOutputAlone)
{
    // The explicit length keeps the zero units; built from the literal alone, the string would
    // stop at the first one.
    const Bytes path = Units(std::u16string(u"/x\0\0", 4));
    const Bytes unterminated = Units(std::u16string(u"/x\0/y", 5));
    struct Case
    {
        const char* what;
        Bytes block;
    };
    // The wide path takes 8 bytes, so offset 20 + 8 is the end of the block, where no list can
    // start. The odd tail has 7 bytes: three whole units and half of the zero that should end the
    // list.
    const std::vector<Case> drops = {
        {"shorter than the header", Bytes(19, 0)},
        {"offset inside the header", DropBlock(4, 1, path)},
        {"offset past the end", DropBlock(4000, 1, path)},
        {"offset at the end", DropBlock(20 + static_cast<std::uint32_t>(path.size()), 1, path)},
        {"no list terminator", DropBlock(20, 1, unterminated)},
        {"odd tail", DropBlock(20, 1, Bytes{'/', 0, 'x', 0, 0, 0, 0})},
        {"empty list", DropBlock(20, 1, Bytes{0, 0})},
        {"narrow without terminator", DropBlock(20, 0, Bytes{'/', 'x', 0, '/', 'y'})},
    };
    for (const Case& drop : drops)
    {
        // In the unterminated cases /x is complete before the data runs out, so the sentinel also
        // shows that no partial list gets out.
        std::vector<std::string> paths = {"untouched"};
        EXPECT_FALSE(wl::ReadFileDrop(drop.block.data(), drop.block.size(), paths)) << drop.what;
        EXPECT_EQ(paths, std::vector<std::string>{"untouched"}) << drop.what;
    }
    std::vector<std::string> paths;
    // With the wide flag at 0 a character is one byte, so one zero byte ends each path and a
    // second ends the list.
    const Bytes narrow = DropBlock(20, 0, Bytes{'/', 'x', 0, '/', 'y', 0, 0});
    ASSERT_TRUE(wl::ReadFileDrop(narrow.data(), narrow.size(), paths));
    EXPECT_EQ(paths, (std::vector<std::string>{"/x", "/y"}));

    // The first four fail on the path text: an escape cut short, digits that are not hex, an
    // encoded zero byte, and bytes that are not UTF-8. The others contain no file path at all.
    for (const char* list : {"file:///a%2", "file:///a%zz", "file:///a%00b", "file:///%FF%FE", "file://",
                             "http://example.org/a\r\n", "# comment only\r\n", ""})
    {
        std::vector<std::string> parsed = {"untouched"};
        EXPECT_FALSE(wl::ReadUriList(list, parsed)) << list;
        EXPECT_EQ(parsed, std::vector<std::string>{"untouched"}) << list;
    }
    std::vector<std::string> parsed;
    // Comments and other schemes are skipped without failing the list as long as a file entry
    // remains. Lines may end in LF or CRLF, and the host localhost is accepted.
    ASSERT_TRUE(
        wl::ReadUriList("# from a file manager\nfile://localhost/a%20b\nhttp://x/y\r\nfile:///c\n", parsed));
    EXPECT_EQ(parsed, (std::vector<std::string>{"/a b", "/c"}));
}

TEST(ClipboardFormatConversions, UnicodeTextBlocksKeepEveryCodePoint)
{
    const std::string text = "aé€😀";
    Bytes block;
    ASSERT_TRUE(wl::MakeUnicodeText(text, block));
    // One unit each for a, é and €, a surrogate pair for 😀 and the final zero: 6 units, 12 bytes.
    EXPECT_EQ(block.size(), 2u * (1 + 1 + 1 + 2 + 1));
    std::string read;
    ASSERT_TRUE(wl::ReadUnicodeText(block.data(), block.size(), read));
    EXPECT_EQ(read, text);

    std::string untouched = "untouched";
    EXPECT_FALSE(wl::ReadUnicodeText(block.data(), block.size() - 1, untouched)) << "odd size";
    EXPECT_EQ(untouched, "untouched");
    // Without a final zero the text runs to the end of the block.
    const Bytes unterminated = Units(u"ab");
    ASSERT_TRUE(wl::ReadUnicodeText(unterminated.data(), unterminated.size(), read));
    EXPECT_EQ(read, "ab");
    // The b has its own literal because a hex escape takes every hex digit that follows, and b is
    // one.
    const Bytes loneSurrogate = Units(std::u16string(u"a\xD800"
                                                     u"b",
                                                     3));
    ASSERT_TRUE(wl::ReadUnicodeText(loneSurrogate.data(), loneSurrogate.size(), read));
    // EF BF BD is U+FFFD, which replaces the lone surrogate; the b after it survives.
    EXPECT_EQ(read, "a\xEF\xBF\xBD"
                    "b");
}
} // namespace
