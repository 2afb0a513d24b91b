/*
 * Checks the process-wide clipboard through its interface while the wl functions stand for other
 * users of the same clipboard. The fixture empties the shared instance before each test, because
 * contents would otherwise carry over from one test to the next. Small helpers turn format lists
 * and stored blocks into strings that can be compared, and a holder thread keeps the clipboard
 * open to force contention. The tests go from format numbers through storing, retrying and
 * lifetimes to a race with a servant thread, and end with the object clipboard that works on top
 * of it.
 */
#include "system/CClipboard.h"
#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerializable.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "system/ClipboardFormats.h"
#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/FormatRegistry.h"
#include "system/platform/clipboard/GlobalMemory.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orvik::System::CClipboard;
using Orvik::System::IClipboard;

// Holds the clipboard on another thread until the condition holds.
class CHolder
{
public:
    // Returns only once the new thread has made its opening call, so a test that builds a holder
    // meets a held clipboard from its next line on.
    explicit CHolder(std::function<bool()> release)
    {
        std::promise<void> opened;
        // The future must be taken before the promise moves into the thread's lambda; afterwards
        // the local promise has no state left to give one.
        std::future<void> ready = opened.get_future();
        m_thread = std::thread(
            [release = std::move(release), opened = std::move(opened)]() mutable
            {
                wl::OpenClipboard(nullptr);
                opened.set_value();
                while (!release())
                {
                    std::this_thread::yield();
                }
                wl::CloseClipboard();
            });
        ready.wait();
    }
    // Blocks until the release condition holds, so a condition that never becomes true hangs the
    // test here. Whatever the condition refers to must outlive the holder.
    ~CHolder() { m_thread.join(); }

private:
    std::thread m_thread;
};

// Whether the thread waits in a timed sleep: an opening of the clipboard
// pausing between its attempts.
bool SleepsInAPause(pid_t thread)
{
    // For a blocked thread the kernel puts the system call number first in this file. A running
    // thread shows a word instead, so the extraction fails and stores 0, and a file that cannot be
    // opened leaves -1. Neither equals a sleep call.
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long call = -1;
    file >> call;
    return call == SYS_clock_nanosleep || call == SYS_nanosleep;
}

// Needs a clipboard that can be opened, since EnumFormats gives null otherwise. The iterator lives
// until the return and keeps the clipboard open that long; the names are copied, so the result
// outlives it.
std::vector<std::string> FormatNames(IClipboard& clipboard)
{
    std::vector<std::string> names;
    const std::unique_ptr<Orvik::Containers::IConstValueIterator<const char*>> formats(
        clipboard.EnumFormats());
    for (formats->Reset(); !formats->IsDone(); formats->Next())
    {
        names.emplace_back(formats->GetValue());
    }
    return names;
}

std::string Read(IClipboard& clipboard, const char* format)
{
    const std::unique_ptr<Orvik::Core::IConstBuffer> data(clipboard.GetData(format));
    if (data == nullptr)
    {
        return "<none>";
    }
    return std::string(static_cast<const char*>(data->GetData()), data->GetSize());
}

class SystemClipboard : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_clipboard.Clear()); }

    IClipboard& m_clipboard = CClipboard::GetInstance();
};

TEST_F(SystemClipboard, FormatNamesMapToNumbers)
{
    EXPECT_EQ(Orvik::System::ClipboardFormatIdFromName(nullptr), 0u);
    EXPECT_EQ(Orvik::System::ClipboardFormatIdFromName("Orvik::Win32::CF_UNICODETEXT"), 13u);
    EXPECT_EQ(Orvik::System::ClipboardFormatIdFromName("Orvik::Win32::CF_HDROP"), 15u);
    // Names are matched by case: the lower-case spelling is not the standard format 15 but a
    // registered one, and registered numbers start at 0xC000. Asking again must give the same
    // number.
    const unsigned int own = Orvik::System::ClipboardFormatIdFromName("Orvik::Win32::cf_hdrop");
    EXPECT_GE(own, 0xC000u);
    EXPECT_EQ(Orvik::System::ClipboardFormatIdFromName("Orvik::Win32::cf_hdrop"), own);

    char name[8];
    // The result is the full length, 7 + 7 + 14 = 28, even though the 8-byte buffer takes just 7
    // characters and the terminator.
    EXPECT_EQ(Orvik::System::ClipboardFormatNameFromId(13, name, sizeof(name)), 28);
    EXPECT_STREQ(name, "Orvik::");
    // A registered number yields 0. The buffer reads "Orvik::" either way, as text left by the
    // call before or as the cut start of this name.
    EXPECT_EQ(Orvik::System::ClipboardFormatNameFromId(own, name, sizeof(name)), 0);
    EXPECT_STREQ(name, "Orvik::");
    // A number without a known name also yields 0, but here the buffer is emptied.
    EXPECT_EQ(Orvik::System::ClipboardFormatNameFromId(1, name, sizeof(name)), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(Orvik::System::ClipboardFormatNameFromId(13, name, 0), 0);
}

TEST_F(SystemClipboard, StoresFormatsInOrderAndCountsChanges)
{
    const unsigned int before = m_clipboard.GetSequenceNumber();
    // Data that is null or has no bytes is refused before anything changes, so the sequence number
    // must stay where it was.
    EXPECT_FALSE(m_clipboard.SetData("x", 0, "Ours"));
    EXPECT_FALSE(m_clipboard.SetData(nullptr, 1, "Ours"));
    EXPECT_EQ(m_clipboard.GetSequenceNumber(), before);

    const char16_t text[] = u"hi";
    // The size is in bytes and includes the terminator: three char16_t units make 6.
    ASSERT_TRUE(m_clipboard.SetData(text, sizeof(text), "Orvik::Win32::CF_UNICODETEXT"));
    ASSERT_TRUE(m_clipboard.SetData("abc", 3, "Ours"));
    EXPECT_NE(m_clipboard.GetSequenceNumber(), before);
    EXPECT_TRUE(m_clipboard.HasFormat("Orvik::Win32::CF_UNICODETEXT"));
    EXPECT_TRUE(wl::IsClipboardFormatAvailable(13));
    EXPECT_FALSE(m_clipboard.HasFormat("Orvik::Win32::CF_HDROP"));
    EXPECT_FALSE(m_clipboard.HasFormat(nullptr));
    EXPECT_EQ(Read(m_clipboard, "Ours"), "abc");
    EXPECT_EQ(Read(m_clipboard, "Theirs"), "<none>");
    // Formats are listed in the order they were stored, not by number or name.
    EXPECT_EQ(FormatNames(m_clipboard), (std::vector<std::string>{"Orvik::Win32::CF_UNICODETEXT", "Ours"}));

    // A listed name is cut to 255 characters, so a name of 300 loses its last 45, though storing
    // under it succeeds.
    const std::string longName(300, 'n');
    ASSERT_TRUE(m_clipboard.Clear());
    ASSERT_TRUE(m_clipboard.SetData("abc", 3, longName.c_str()));
    EXPECT_EQ(FormatNames(m_clipboard), std::vector<std::string>{longName.substr(0, 255)});
}

TEST_F(SystemClipboard, RetriesWhileAnotherThreadHoldsIt)
{
    {
        // Let go once an attempt failed and the opening pauses before the
        // next one.
        const pid_t self = ::gettid();
        // The thread id is taken outside the lambda because the lambda runs on the holder's
        // thread; asking there would watch the wrong thread.
        const CHolder holder([self] { return SleepsInAPause(self); });
        EXPECT_TRUE(m_clipboard.Clear());
    }
    {
        std::atomic<bool> done{false};
        const CHolder holder([&done] { return done.load(); });
        // Four calls follow, each of which has to spend at least 90 ms on pauses before giving up,
        // so together they take 360 ms or more.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(m_clipboard.Clear());
        EXPECT_FALSE(m_clipboard.SetData("x", 1, "Ours"));
        EXPECT_EQ(m_clipboard.GetData("Ours"), nullptr);
        EXPECT_EQ(m_clipboard.EnumFormats(), nullptr);
        // Each gave up only after its pauses between attempts.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4 * 90));
        // Must come before the scope ends, because the holder's destructor joins a thread that
        // waits for this flag. A fatal assertion above would skip it and hang the test.
        done = true;
    }
}

TEST_F(SystemClipboard, AnIteratorKeepsTheClipboardOpenUntilItGoes)
{
    ASSERT_TRUE(m_clipboard.SetData("abc", 3, "Ours"));
    std::unique_ptr<Orvik::Containers::IConstValueIterator<const char*>> formats(m_clipboard.EnumFormats());
    ASSERT_NE(formats, nullptr);
    // Tries from a separate thread because the thread that has the clipboard open may open it
    // again. A success would leave it open on that thread, so this serves only where failure is
    // expected.
    const auto openElsewhere = []
    { return std::async(std::launch::async, [] { return wl::OpenClipboard(nullptr) != 0; }).get(); };
    EXPECT_FALSE(openElsewhere());
    EXPECT_EQ(Read(m_clipboard, "Ours"), "abc") << "nested opening";
    // The close that ended the nested read must not have released the outer opening held by the
    // iterator.
    EXPECT_FALSE(openElsewhere());
    formats.reset();
    // This thread closes what it opens, so the clipboard is free again for the next test.
    std::thread other(
        []
        {
            EXPECT_TRUE(wl::OpenClipboard(nullptr));
            wl::CloseClipboard();
        });
    other.join();
}

TEST_F(SystemClipboard, BlocksStayValidUntilTheNextOpenAfterAChange)
{
    ASSERT_TRUE(m_clipboard.SetData("abc", 3, "Ours"));
    const std::unique_ptr<Orvik::Core::IConstBuffer> data(m_clipboard.GetData("Ours"));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(m_clipboard.Clear());
    // The new block has the same format and size as the old one, so a buffer that merely looked
    // the format up again would show "xyz" instead of nothing.
    ASSERT_TRUE(m_clipboard.SetData("xyz", 3, "Ours"));
    EXPECT_EQ(data->GetData(), nullptr) << "a stale buffer reads nothing, never freed memory";
    EXPECT_EQ(data->GetSize(), 0u);

    ASSERT_TRUE(wl::OpenClipboard(nullptr));
    const wl::HGLOBAL block = wl::GetClipboardData(wl::RegisterClipboardFormat("Ours"));
    // Emptying retires the block but does not free it yet; the next opening does, after which its
    // size reads 0.
    ASSERT_TRUE(wl::EmptyClipboard());
    EXPECT_EQ(wl::GlobalSize(block), 3u) << "valid until the clipboard is opened again";
    ASSERT_TRUE(wl::CloseClipboard());
    ASSERT_TRUE(wl::OpenClipboard(nullptr));
    EXPECT_EQ(wl::GlobalSize(block), 0u);
    ASSERT_TRUE(wl::CloseClipboard());
}

TEST_F(SystemClipboard, CopiesRaceOtherProgramsAndTheirRequests)
{
    std::atomic<bool> done{false};
    // Another program's side, as a selection servant thread sees it: it
    // takes the clipboard over now and then and asks for our data.
    std::thread servant(
        [&]
        {
            // Notes the sequence number so that each round can check that it never goes backwards
            // while both threads change the clipboard.
            wl::DWORD last = wl::GetClipboardSequenceNumber();
            for (int round = 0; !done; ++round)
            {
                std::vector<wl::BYTE> bytes;
                wl::ServeClipboardTarget("Ours", bytes);
                // Round 0 counts too, so the first takeover comes at once and then one follows
                // every 16 rounds.
                if (round % 16 == 0)
                {
                    wl::NotifyExternalClipboardChange();
                }
                const wl::DWORD now = wl::GetClipboardSequenceNumber();
                EXPECT_GE(now, last);
                last = now;
                std::this_thread::yield();
            }
        });
    for (int copy = 0; copy < 300; ++copy)
    {
        const std::string text = "copy " + std::to_string(copy);
        // Either call may fail while the other thread has the clipboard, so such a round is
        // skipped and not counted as an error.
        if (m_clipboard.Clear() && m_clipboard.SetData(text.data(), static_cast<int>(text.size()), "Ours"))
        {
            const std::string read = Read(m_clipboard, "Ours");
            // A takeover may fall between storing and reading, so nothing found is fine. Mixed
            // bytes or the text of an earlier copy are not.
            EXPECT_TRUE(read == text || read == "<none>") << read;
        }
    }
    done = true;
    servant.join();
}

// An object of one integer value, "a".
class CNumber : public virtual Orvik::Serialization::ISerializable
{
public:
    explicit CNumber(int value = 0) : m_value(value) {}
    bool Serialize(Orvik::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("a", m_value);
    }
    bool DeSerialize(const Orvik::Serialization::IReadDataStream& stream) override
    {
        // Reads straight into the member, so pasting changes the object it is given.
        return stream.ReadInt("a", m_value);
    }
    int m_value;
};

TEST_F(SystemClipboard, TheObjectClipboardCopiesAndPastesThroughIt)
{
    Orvik::Serialization::CObjectClipboard objects(m_clipboard);
    ASSERT_TRUE(objects.Clear());
    ASSERT_TRUE(objects.Copy(CNumber(41), nullptr, "Numbers"));
    // A second copy under another name joins the first and does not replace it: 41 and 7 can both
    // be pasted afterwards.
    ASSERT_TRUE(objects.Copy(CNumber(7), nullptr, "Others"));
    EXPECT_TRUE(objects.CanPaste(nullptr, "Numbers"));
    EXPECT_FALSE(objects.CanPaste(nullptr, "Letters"));
    CNumber pasted;
    ASSERT_TRUE(objects.Paste(pasted, nullptr, "Numbers"));
    EXPECT_EQ(pasted.m_value, 41);
    ASSERT_TRUE(objects.Paste(pasted, nullptr, "Others"));
    EXPECT_EQ(pasted.m_value, 7);
    ASSERT_TRUE(objects.Clear());
    EXPECT_FALSE(objects.Paste(pasted, nullptr, "Numbers"));
}
} // namespace
