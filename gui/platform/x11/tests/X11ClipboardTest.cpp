#include "gui/platform/x11/tests/X11TestFixture.h"

#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/GlobalMemory.h"
#include "testsupport/CTempFolder.h"

#include <fstream>

namespace wl::testing
{
namespace
{
// About 1 MiB of text, well above the size sent in one piece.
std::string LargeText()
{
    std::string text;
    for (int line = 0; text.size() < (std::size_t{1} << 20); ++line)
    {
        text += "line " + std::to_string(line) + " of the clipboard test\n";
    }
    return text;
}

// The text as a CF_UNICODETEXT block (ASCII only: one unit per byte).
HGLOBAL UnicodeBlock(const std::string& text)
{
    std::vector<BYTE> bytes;
    for (const char c : text)
    {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return GlobalFromBytes(bytes.data(), bytes.size());
}

// The ASCII text of a CF_UNICODETEXT block, up to its terminator.
std::string TextOf(HGLOBAL block)
{
    std::string text;
    const auto* units = static_cast<const BYTE*>(GlobalLock(block));
    const std::size_t size = GlobalSize(block);
    for (std::size_t i = 0; i + 1 < size && (units[i] != 0 || units[i + 1] != 0); i += 2)
    {
        text += static_cast<char>(units[i]);
    }
    GlobalUnlock(block);
    return text;
}

void Copy(const std::string& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, UnicodeBlock(text)), nullptr);
    CloseClipboard();
}

// Waits up to 5 s for another program's copy to be seen.
bool SequenceChanges(DWORD from)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (GetClipboardSequenceNumber() == from && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return GetClipboardSequenceNumber() != from;
}
} // namespace

TEST_F(X11Test, AMegabyteOfTextGoesBothWaysThroughTheClipboard)
{
    if (!HasProgram("xclip"))
    {
        GTEST_SKIP() << "xclip is missing";
    }
    const std::string text = LargeText();

    Copy(text);
    EXPECT_EQ(Run("xclip -selection clipboard -o -t UTF8_STRING"), text);

    Orvik::TestSupport::CTempFolder folder;
    const std::string reversed(text.rbegin(), text.rend());
    std::ofstream(folder.File("copied.txt"), std::ios::binary) << reversed;
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(Run("xclip -selection clipboard -i " + folder.File("copied.txt") + " >/dev/null"));
    ASSERT_TRUE(SequenceChanges(before));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    const HGLOBAL pasted = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(TextOf(pasted), reversed);
    CloseClipboard();

    // Taking the clipboard back ends the other program's offer.
    Copy("ours again");
    EXPECT_EQ(Run("xclip -selection clipboard -o -t UTF8_STRING"), "ours again");
}
TEST_F(X11Test, AnOwnerThatNeverAnswersCostsAtMostTheTimeLimit)
{
    // The host takes the clipboard and never serves it.
    const unsigned long owner = HostWindow({0, 0, 10, 10});
    const DWORD before = GetClipboardSequenceNumber();
    XSetSelectionOwner(host, XInternAtom(host, "CLIPBOARD", False), owner, CurrentTime);
    XSync(host, False);
    ASSERT_TRUE(SequenceChanges(before));

    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    CloseClipboard();
}
} // namespace wl::testing
