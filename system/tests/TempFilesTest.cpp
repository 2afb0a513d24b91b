/*
 * Checks where temporary files go and how they are made. The folder comes from TMPDIR or falls
 * back to /tmp, and each created file is new, empty and open to its owner only.
 */
#include "system/platform/TempFiles.h"

#include "system/Folders.h"
#include "testsupport/CScopedEnvironmentVariable.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

namespace Orvik::System
{
namespace
{
using TestSupport::CScopedEnvironmentVariable;

// Owns the new[] buffer before copying it, so it is freed on every way out; null becomes a visible
// marker.
std::string TakeText(char* buffer)
{
    std::unique_ptr<char[]> owned(buffer);
    return buffer != nullptr ? std::string(buffer) : std::string("<null>");
}

TEST(TemporaryFiles, TempFolderFollowsAnAbsoluteExistingTmpdir)
{
    TestSupport::CTempFolder folder;
    {
        CScopedEnvironmentVariable tmpdir("TMPDIR", folder.Path().c_str());
        EXPECT_EQ(TakeText(GetTempFolder()), folder.Path());
    }
    // An unusable value leads to /tmp, not to a failure.
    for (const char* value : {"relative", "/no/such/folder", ""})
    {
        CScopedEnvironmentVariable tmpdir("TMPDIR", value);
        EXPECT_EQ(TakeText(GetTempFolder()), "/tmp") << value;
    }
}

TEST(TemporaryFiles, EachCreatedFileIsNewAndPrivate)
{
    TestSupport::CTempFolder folder;
    const std::string first = TakeText(CreateTempFile(folder.Path().c_str(), "CUR"));
    const std::string second = TakeText(CreateTempFile((folder.Path() + "/").c_str(), "CUR"));
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second})
    {
        // With start position 0, rfind can match only at the very beginning, so this is a prefix
        // test. It also shows that the trailing slash given for the second file is not doubled.
        EXPECT_EQ(path.rfind(folder.File("CUR"), 0), 0u) << path;
        struct stat status
        {
        };
        ASSERT_EQ(stat(path.c_str(), &status), 0) << path;
        EXPECT_EQ(status.st_size, 0);
        // The mask drops the file type bits.
        EXPECT_EQ(status.st_mode & 0777, 0600);
    }
}

TEST(TemporaryFiles, RefusesAPrefixThatLeavesTheFolderAndAMissingFolder)
{
    TestSupport::CTempFolder folder;
    // This prefix would put the file beside the folder, which is where the last check looks.
    EXPECT_EQ(CreateTempFile(folder.Path().c_str(), "../escape"), nullptr);
    EXPECT_EQ(CreateTempFile(folder.File("missing").c_str(), "x"), nullptr);
    EXPECT_EQ(CreateTempFile(nullptr, "x"), nullptr);
    EXPECT_FALSE(FileExists(folder.File("../escape").c_str()));
}
} // namespace
} // namespace Orvik::System
