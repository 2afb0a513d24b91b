/*
 * Checks reading a file into memory under a size limit, with the result code and message for each
 * kind of refusal. A table test makes or names one file per row, reads it with the same limit and
 * compares code, text and bytes. The other tests cover named pipes, the type check alone, and
 * CBoundedFile used in two steps, opening first and reading later.
 */
#include "system/ReadBoundedFile.h"

#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace Orvik::System
{
namespace
{
// The expected texts in the table spell this value out, so the two must change together.
constexpr std::size_t kLimit = 4096;

// Fills the file with x, the byte the table test expects back from each successful read.
void WriteFile(const std::string& path, std::size_t size)
{
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

struct ReadCase
{
    const char* name;
    // Makes the file in the folder and answers its path.
    std::function<std::string(const TestSupport::CTempFolder&)> make;
    EFileRead expected;
    // The expected text from DescribeFileRead, empty for a successful read.
    const char* reason;
};

TEST(ReadBoundedFile, ReadsOnlyRegularFilesWithinTheLimit)
{
    // The device row needs the type check: /dev/zero has no end, so reading until end of file
    // would never finish. The last two rows rely on Linux kernel files whose reported size differs
    // from what a read delivers.
    const ReadCase cases[] = {
        {"at the limit",
         [](const auto& folder)
         {
             WriteFile(folder.File("at"), kLimit);
             return folder.File("at");
         },
         EFileRead::kRead, ""},
        {"empty",
         [](const auto& folder)
         {
             WriteFile(folder.File("empty"), 0);
             return folder.File("empty");
         },
         EFileRead::kRead, ""},
        {"one byte over the limit",
         [](const auto& folder)
         {
             WriteFile(folder.File("over"), kLimit + 1);
             return folder.File("over");
         },
         EFileRead::kTooLarge, "larger than 4096 bytes"},
        {"sparse 40 GiB",
         [](const auto& folder)
         {
             WriteFile(folder.File("sparse"), 0);
             // Sets the length to 40 * 2^30 bytes without writing data, so the row costs almost no
             // disk space. The cast comes before the shift because 40 << 30 does not fit a 32-bit
             // int.
             EXPECT_EQ(::truncate(folder.File("sparse").c_str(), off_t(40) << 30), 0);
             return folder.File("sparse");
         },
         EFileRead::kTooLarge, "larger than 4096 bytes"},
        {"missing", [](const auto& folder) { return folder.File("missing"); }, EFileRead::kCannotOpen,
         "cannot be opened"},
        {"folder", [](const auto& folder) { return folder.Path(); }, EFileRead::kNotRegularFile,
         "not a regular file"},
        {"device", [](const auto&) { return std::string("/dev/zero"); }, EFileRead::kNotRegularFile,
         "not a regular file"},
        // A kernel attribute file claims a page and holds a line: the file is
        // shorter when read than its size said.
        {"shrinks while read", [](const auto&) { return std::string("/sys/devices/system/cpu/online"); },
         EFileRead::kChangedWhileRead, "changed size while read"},
        // A process file claims nothing and holds text.
        {"grows while read", [](const auto&) { return std::string("/proc/self/status"); },
         EFileRead::kChangedWhileRead, "changed size while read"},
    };
    for (const ReadCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        TestSupport::CTempFolder folder;
        const std::string path = row.make(folder);
        // Starts with old content, so a refused read must clear it and a successful one must
        // replace it for the checks below to hold.
        std::vector<char> bytes(3, 'y');
        const EFileRead result = ReadBoundedFile(path.c_str(), kLimit, bytes);
        EXPECT_EQ(result, row.expected);
        EXPECT_EQ(DescribeFileRead(result, kLimit), row.reason);
        if (result == EFileRead::kRead)
        {
            // The expected length comes from opening the same path again: 4096 for the first row,
            // 0 for the empty file.
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                      std::string(CBoundedFile(path.c_str()).GetSize(), 'x'));
        }
        else
        {
            EXPECT_TRUE(bytes.empty());
        }
    }
}

TEST(ReadBoundedFile, RefusesNamedPipesWithoutWaitingForAWriter)
{
    TestSupport::CTempFolder folder;
    // A plain blocking open of a pipe for reading waits until a writer appears, which would hang
    // the caller. The link shows that a pipe is also recognised through a symlink.
    TestSupport::CWatchedFifo fifo(folder.File("pipe"));
    ASSERT_EQ(::symlink(fifo.Path().c_str(), folder.File("link").c_str()), 0);
    for (const std::string& path : {fifo.Path(), folder.File("link")})
    {
        std::vector<char> bytes;
        EXPECT_EQ(ReadBoundedFile(path.c_str(), kLimit, bytes), EFileRead::kNotRegularFile) << path;
        EXPECT_FALSE(IsRegularFile(path.c_str())) << path;
    }
    EXPECT_FALSE(fifo.Blocked());
}

TEST(ReadBoundedFile, TellsRegularFilesFromOthersWithoutOpeningThem)
{
    TestSupport::CTempFolder folder;
    WriteFile(folder.File("file"), 1);
    ASSERT_EQ(::symlink(folder.File("file").c_str(), folder.File("link").c_str()), 0);
    EXPECT_TRUE(IsRegularFile(folder.File("file").c_str()));
    // The check looks at the link's target, not at the link itself.
    EXPECT_TRUE(IsRegularFile(folder.File("link").c_str()));
    EXPECT_FALSE(IsRegularFile(folder.Path().c_str()));
    EXPECT_FALSE(IsRegularFile("/dev/zero"));
    EXPECT_FALSE(IsRegularFile(folder.File("missing").c_str()));
    EXPECT_FALSE(IsRegularFile(nullptr));
}

TEST(ReadBoundedFile, WeighsTheFileBeforeReadingIt)
{
    TestSupport::CTempFolder folder;
    WriteFile(folder.File("file"), 5);
    // After opening, the state is already kRead though no byte has been read. The limit is applied
    // only by Read, where 5 bytes exceed 4.
    CBoundedFile file(folder.File("file").c_str());
    ASSERT_EQ(file.GetState(), EFileRead::kRead);
    EXPECT_EQ(file.GetSize(), 5u);
    std::vector<char> bytes;
    EXPECT_EQ(file.Read(4, bytes), EFileRead::kTooLarge);
    // A folder reports 0, not the size the file system keeps for the directory entry.
    EXPECT_EQ(CBoundedFile(folder.Path().c_str()).GetSize(), 0u);
}
} // namespace
} // namespace Orvik::System
