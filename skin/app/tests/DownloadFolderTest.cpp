/*
 * Checks that GetDownloadFolder creates or reuses a folder named Downloads in the first writable
 * folder, and returns an empty string when there is no suitable place.
 */
#include "skin/app/DownloadFolder.h"

#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Orvik::AppEngine
{
namespace
{
namespace fs = std::filesystem;

TEST(DownloadFolder, MadeOnceInTheFirstWriteFolder)
{
    TestSupport::CTempFolder data;
    TestSupport::CTempFolder other;
    System::CAllowedFolders folders;
    // The read folder is added first and must not be picked for that; it becomes writable below,
    // but only as the second choice.
    folders.AddReadFolder(other.Path().c_str());
    folders.AddWriteFolder(data.Path().c_str());
    folders.AddWriteFolder(other.Path().c_str());
    const std::string downloads = GetDownloadFolder(folders);
    // The expected path is made canonical because the temporary folder may itself be reached
    // through a link.
    EXPECT_EQ(downloads, fs::canonical(data.Path()).string() + "/Downloads");
    EXPECT_TRUE(fs::is_directory(downloads));
    std::ofstream(downloads + "/kept.wav") << "x";
    EXPECT_EQ(GetDownloadFolder(folders), downloads);
    EXPECT_TRUE(fs::exists(downloads + "/kept.wav")) << "an existing folder is used as it is";
    EXPECT_FALSE(fs::exists(other.File("Downloads")));
}

TEST(DownloadFolder, NoneWithoutAWriteFolderOrThroughALink)
{
    TestSupport::CTempFolder data;
    TestSupport::CTempFolder outside;
    System::CAllowedFolders readOnly;
    readOnly.AddReadFolder(data.Path().c_str());
    EXPECT_EQ(GetDownloadFolder(readOnly), "");
    EXPECT_FALSE(fs::exists(data.File("Downloads")));

    System::CAllowedFolders folders;
    folders.AddWriteFolder(data.Path().c_str());
    // Downloads exists here but leads out of the writable folder, so using it would put files
    // elsewhere.
    fs::create_directory_symlink(outside.Path(), data.File("Downloads"));
    EXPECT_EQ(GetDownloadFolder(folders), "");
}
} // namespace
} // namespace Orvik::AppEngine
