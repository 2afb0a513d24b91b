/*
 * Checks the conversion between UTF-8 strings and the two native clipboard layouts, Unicode text
 * and file drops. The Set, Has and Get functions are driven through a memory clipboard, which also
 * lets a test look at or plant the raw bytes stored under a format name. The Read functions take a
 * pointer and a size, so malformed blocks can be handed to them directly. A successful read gives
 * out an array that the test must free, which Take does; a failed one must leave the pointer null.
 */
#include "gui/dragdrop/NativeFormats.h"
#include "foundation/tests/CMemoryClipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using Bytes = std::vector<unsigned char>;
using Serialization::Testing::CMemoryClipboard;

// Takes over an array made with new[] and frees it after copying. A null pointer becomes "(null)",
// because building a std::string from null is undefined, and the comparison then fails with
// readable text.
std::string Take(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    return owned != nullptr ? std::string(owned.get()) : std::string("(null)");
}

// A file-drop header with the given list offset and wide flag.
Bytes DropHeader(unsigned offset, bool wide)
{
    // The header is 20 bytes, with the list offset in its first bytes, low byte first, and the
    // wide flag in byte 16. Just two offset bytes are written, so offsets above 0xFFFF would be
    // cut.
    Bytes block(20, 0);
    block[0] = static_cast<unsigned char>(offset & 0xFF);
    block[1] = static_cast<unsigned char>(offset >> 8);
    block[16] = wide ? 1 : 0;
    return block;
}

// The first block is taken by value, so the append works on a copy and the caller's block stays
// unchanged.
Bytes Concat(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(NativeFormats, TextAndPathsRoundTripInTheirNativeLayouts)
{
    CMemoryClipboard clipboard;
    const char* text = "caf\xC3\xA9 \xF0\x9F\x8E\xB5";
    ASSERT_TRUE(SetNativeUnicodeText(&clipboard, text));
    EXPECT_TRUE(HasNativeUnicodeText(&clipboard));
    // The UTF-8 text becomes seven 16-bit units: five for "café " and a surrogate pair for the
    // last character. With the terminator that is 16 bytes.
    EXPECT_EQ(clipboard.Find("Orvik::Win32::CF_UNICODETEXT")->size(), 2u * 7 + 2);
    char* read = nullptr;
    ASSERT_TRUE(GetNativeUnicodeText(&clipboard, read));
    EXPECT_EQ(Take(read), text);

    const char* path = "/tmp/\xC3\xA9t\xC3\xA9/impulse.wav";
    ASSERT_TRUE(SetDroppedFilePath(&clipboard, path));
    EXPECT_TRUE(HasNativeFileDrop(&clipboard));
    const Bytes& block = *clipboard.Find("Orvik::Win32::CF_HDROP");
    // The path has 20 units, since each accented letter is two bytes in UTF-8 but one unit here.
    // Two zero units follow, one ending the path and one ending the list, so the block is 20 + 44
    // = 64 bytes.
    EXPECT_EQ(block.size(), 20u + 2 * (20 + 2));
    EXPECT_EQ(block[0], 20);
    EXPECT_EQ(block[16], 1);
    ASSERT_TRUE(GetDroppedFilePath(&clipboard, read));
    EXPECT_EQ(Take(read), path);

    EXPECT_FALSE(SetNativeUnicodeText(&clipboard, nullptr));
    EXPECT_FALSE(SetDroppedFilePath(&clipboard, nullptr));
    CMemoryClipboard empty;
    // A non-null start value shows that the failing call itself sets the pointer to null. The
    // address is never read or freed.
    read = reinterpret_cast<char*>(&empty);
    EXPECT_FALSE(GetNativeUnicodeText(&empty, read));
    EXPECT_EQ(read, nullptr);
    EXPECT_FALSE(GetDroppedFilePath(&empty, read));
    // A format that is present but holds no bytes counts as success with a null text, unlike a
    // missing format, which fails above.
    empty.Put("Orvik::Win32::CF_UNICODETEXT", CMemoryClipboard::Bytes());
    EXPECT_TRUE(GetNativeUnicodeText(&empty, read));
    EXPECT_EQ(read, nullptr) << "empty data gives no text";
}

TEST(NativeFormats, NarrowPathListsAreCopiedByteForByte)
{
    char* read = nullptr;
    // One zero ends each narrow path and a further zero ends the list. Two paths are stored, but
    // just the first is returned.
    const Bytes narrow = Concat(DropHeader(20, false), {'/', 'a', 0, '/', 'b', 0, 0});
    ASSERT_TRUE(ReadDroppedFilePath(narrow.data(), narrow.size(), read));
    EXPECT_EQ(Take(read), "/a");
    // Offset 24 skips the 20-byte header and four filler bytes, so the wide "x" is found behind
    // them.
    const Bytes later = Concat(DropHeader(24, true), {9, 9, 9, 9, 'x', 0, 0, 0, 0, 0});
    ASSERT_TRUE(ReadDroppedFilePath(later.data(), later.size(), read))
        << "the list may start past the header";
    EXPECT_EQ(Take(read), "x");
}

TEST(NativeFormats, HostileBlocksFailCleanlyAndSetNothing)
{
    struct Case
    {
        const char* what;
        Bytes block;
    };
    // Each block breaks one rule of the layout. The offset must lie behind the header and inside
    // the block, so 20 is refused for a block of exactly 20 bytes. The "odd wide size" row does
    // contain a complete "a" with its terminator, yet its five bytes are no whole number of units
    // and the block is refused.
    const Case drops[] = {
        {"shorter than the header", Bytes(19, 0)},
        {"offset inside the header", Concat(DropHeader(4, true), {'a', 0, 0, 0})},
        {"offset at the end", DropHeader(20, true)},
        {"offset past the end", Concat(DropHeader(0xFFFF, true), {'a', 0, 0, 0})},
        {"wide path without terminator", Concat(DropHeader(20, true), {'a', 0, 'b', 0})},
        {"odd wide size", Concat(DropHeader(20, true), {'a', 0, 0, 0, 0})},
        {"wide half unit", Concat(DropHeader(20, true), {'a'})},
        {"empty wide list", Concat(DropHeader(20, true), {0, 0, 0, 0})},
        {"narrow path without terminator", Concat(DropHeader(20, false), {'/', 'a'})},
        {"empty narrow list", Concat(DropHeader(20, false), {0, 0})},
    };
    for (const Case& test : drops)
    {
        // The block is copied into an array of exactly its own size, so a memory checker can
        // notice a read one byte past the end. A vector might have spare capacity there.
        const auto block = std::make_unique<unsigned char[]>(test.block.size());
        std::copy(test.block.begin(), test.block.end(), block.get());
        char* path = nullptr;
        EXPECT_FALSE(ReadDroppedFilePath(block.get(), test.block.size(), path)) << test.what;
        EXPECT_EQ(path, nullptr) << test.what;
    }
    const Case texts[] = {
        {"odd size", {'a', 0, 0}},
        {"no terminator", {'a', 0, 'b', 0}},
        {"one byte", {'a'}},
    };
    for (const Case& test : texts)
    {
        const auto block = std::make_unique<unsigned char[]>(test.block.size());
        std::copy(test.block.begin(), test.block.end(), block.get());
        char* text = nullptr;
        EXPECT_FALSE(ReadNativeUnicodeText(block.get(), test.block.size(), text)) << test.what;
        EXPECT_EQ(text, nullptr) << test.what;
    }
    char* text = nullptr;
    // The first unit is 0xD83C, a high surrogate, and the next is a plain "a" instead of the low
    // half it needs.
    const Bytes lone = {0x3C, 0xD8, 'a', 0, 0, 0};
    ASSERT_TRUE(ReadNativeUnicodeText(lone.data(), lone.size(), text));
    // The expected literal is split in two because "a" is a hex digit and would otherwise be read
    // as part of the escape before it.
    EXPECT_EQ(Take(text), "\xEF\xBF\xBD"
                          "a")
        << "a lone surrogate becomes the replacement character";

    CMemoryClipboard clipboard;
    // The same rule has to hold on the way through the clipboard: the format is there, but its
    // path has no terminator.
    clipboard.Put("Orvik::Win32::CF_HDROP", Concat(DropHeader(20, true), {'a', 0}));
    char* path = nullptr;
    EXPECT_FALSE(GetDroppedFilePath(&clipboard, path));
    EXPECT_EQ(path, nullptr);
}
} // namespace
} // namespace Orvik::GUI
