/*
 * Checks clipboard traffic in both directions between this program and others, whose side is
 * played by a fake transfer layer. Incoming data is announced as named targets, mapped to
 * clipboard formats and fetched when a format is first requested. Outgoing blocks are offered when
 * the clipboard closes and converted to the target a requester names. The counters on the fake
 * show when fetching and claiming happen.
 */
#include "windowing/headless/FakeTransfers.h"
#include "windowing/tests/LayerTestFixture.h"
#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/FormatConversions.h"
#include "system/platform/clipboard/FormatRegistry.h"
#include "system/platform/clipboard/GlobalMemory.h"

#include <string>
#include <vector>

namespace wl::testing
{
namespace
{
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Copies the whole block, GlobalSize bytes, so the result stays usable after the clipboard
// releases the block.
Bytes BlockBytes(HGLOBAL block)
{
    const auto* begin = static_cast<const BYTE*>(GlobalLock(block));
    Bytes bytes(begin, begin + GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

class ClipboardTransfer : public LayerTest
{
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        transfers = &headless::UseFakeTransfers();
    }

    headless::FakeTransfers* transfers = nullptr;
};

TEST_F(ClipboardTransfer, AnotherProgramsCopyIsFetchedOnDemandAndConverted)
{
    const DWORD before = GetClipboardSequenceNumber();
    transfers->SetExternalClipboard({{"TARGETS", Text("")},
                                     {"UTF8_STRING", Text("héllo 😀")},
                                     {"text/uri-list", Text("file:///tmp/a%20b%25.wav\r\n")},
                                     {"application/x-other", Text("raw")}});
    EXPECT_NE(GetClipboardSequenceNumber(), before);
    const UINT other = RegisterClipboardFormat("application/x-other");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(other));
    // Availability is answered from the target names alone; no data has been transferred yet.
    EXPECT_EQ(transfers->FetchCount(), 0);

    ASSERT_TRUE(OpenClipboard(nullptr));
    std::vector<UINT> formats;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
    {
        formats.push_back(format);
    }
    EXPECT_EQ(formats, (std::vector<UINT>{CF_UNICODETEXT, other, CF_HDROP})) << "in the order of the targets";
    const HGLOBAL text = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), text) << "fetched once";
    std::string read;
    const Bytes textBytes = BlockBytes(text);
    ASSERT_TRUE(ReadUnicodeText(textBytes.data(), textBytes.size(), read));
    EXPECT_EQ(read, "héllo 😀");
    std::vector<std::string> paths;
    const Bytes drop = BlockBytes(GetClipboardData(CF_HDROP));
    ASSERT_TRUE(ReadFileDrop(drop.data(), drop.size(), paths));
    EXPECT_EQ(paths, std::vector<std::string>{"/tmp/a b%.wav"});
    EXPECT_EQ(BlockBytes(GetClipboardData(other)), Text("raw"));
    // Text, file list and raw data cost one fetch each; the repeated text request above added
    // none.
    EXPECT_EQ(transfers->FetchCount(), 3);

    // The outside clipboard changes while it is still open here: the text block already handed out
    // must survive, and %zz is not a valid percent escape, so the new file list cannot be
    // converted.
    transfers->SetExternalClipboard({{"text/uri-list", Text("file:///a%zz\r\n")}});
    EXPECT_EQ(GlobalSize(text), textBytes.size()) << "valid until the next open";
    EXPECT_EQ(GetClipboardData(CF_HDROP), nullptr) << "malformed outside data fails cleanly";
    ASSERT_TRUE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GlobalSize(text), 0u);
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTransfer, OurCopyIsOfferedToOtherPrograms)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    Bytes drop;
    ASSERT_TRUE(MakeFileDrop({"/home/me/hall 1.wav", "/tmp/ünïcode 100%.wav"}, drop));
    // A successful SetClipboardData hands the block over to the clipboard, so the test does not
    // free it.
    ASSERT_NE(SetClipboardData(CF_HDROP, GlobalFromBytes(drop.data(), drop.size())), nullptr);
    Bytes text;
    ASSERT_TRUE(MakeUnicodeText("copied", text));
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, GlobalFromBytes(text.data(), text.size())), nullptr);
    EXPECT_EQ(transfers->ClaimCount(), 0) << "offered when closed";
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(transfers->ClaimCount(), 1);
    // Targets follow the order in which the formats were set, and the one text format yields two
    // of them.
    EXPECT_EQ(transfers->ExternalTargetsRequest(),
              (std::vector<std::string>{"text/uri-list", "UTF8_STRING", "text/plain;charset=utf-8"}));

    // Escaping works on UTF-8 bytes: ü becomes %C3%BC, a space %20 and a literal percent sign %25,
    // with CRLF after each entry.
    EXPECT_EQ(transfers->ExternalClipboardRequest("text/uri-list"),
              Text("file:///home/me/hall%201.wav\r\nfile:///tmp/%C3%BCn%C3%AFcode%20100%25.wav\r\n"));
    EXPECT_EQ(transfers->ExternalClipboardRequest("text/plain;charset=utf-8"), Text("copied"));
    EXPECT_EQ(transfers->ExternalClipboardRequest("image/png"), std::nullopt);

    transfers->SetExternalClipboard({{"UTF8_STRING", Text("theirs")}});
    EXPECT_EQ(transfers->ExternalClipboardRequest("UTF8_STRING"), std::nullopt) << "no longer ours";
}
} // namespace
} // namespace wl::testing
