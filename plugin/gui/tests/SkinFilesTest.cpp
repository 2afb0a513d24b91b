/*
 * Checks ListSkinFiles against real folder trees built in a temporary folder. The fixture writes
 * small skin files, the function under test fills a SkinFolder, and Names reduces the result to
 * display names so that content and order are compared at once. The tests cover filtering, one
 * level of sub-folders, paths that list nothing and the upper limit.
 */
#include "plugin/gui/controller/SkinFile.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin
{
namespace
{
namespace fs = std::filesystem;

class SkinFiles : public testing::Test
{
protected:
    std::string Make(const std::string& relative)
    {
        const fs::path path = fs::path(m_folder.Path()) / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test lists the folder.
        std::ofstream(path) << "<SKIN/>";
        return path.string();
    }
    std::string Folder(const std::string& relative)
    {
        const fs::path path = fs::path(m_folder.Path()) / relative;
        fs::create_directories(path);
        return path.string();
    }

    static std::vector<std::string> Names(const SkinFolder& folder)
    {
        std::vector<std::string> names;
        for (const SkinFile& file : folder.files)
            names.push_back(file.displayName);
        return names;
    }

    TestSupport::CTempFolder m_folder;
};

TEST_F(SkinFiles, OnlyRegularXmlFilesAreListedInNameOrderWithCapitalisedStems)
{
    const std::string beta = Make("top/beta.xml");
    const std::string alpha = Make("top/alpha.skin.xml");
    Make("top/Upper.XML");
    Make("top/notes.txt");
    Make("top/xml");
    Folder("top/folder.xml");
    Make("top/nested/inner.xml");
    SkinFolder folder;
    // Two of the seven entries count: "Upper.XML" shows that the extension match is
    // case-sensitive, "xml" has no extension, "folder.xml" is a directory and inner.xml lies a
    // level down.
    EXPECT_EQ(2, ListSkinFiles(m_folder.File("top"), folder, false));
    ASSERT_EQ((std::vector<std::string>{"Alpha.skin", "Beta"}), Names(folder));
    EXPECT_EQ(alpha, folder.files[0].path);
    EXPECT_EQ(beta, folder.files[1].path);
    EXPECT_TRUE(folder.subfolders.empty()) << "without recursion no sub-folder is looked into";
}

TEST_F(SkinFiles, OneLevelOfSubFoldersGivesSingleFilesOrSubFolders)
{
    Make("user/top.xml");
    const std::string only = Make("user/solo/only.xml");
    Make("user/pair/b.xml");
    Make("user/pair/a.xml");
    Folder("user/empty");
    Make("user/deep/level/far.xml");
    SkinFolder folder;
    // The total includes files in sub-folders: top, solo/only, pair/a and pair/b make 4. A
    // sub-folder with one file becomes an entry named after the folder, hence "Solo"; far.xml is
    // two levels down and is not counted.
    EXPECT_EQ(4, ListSkinFiles(m_folder.File("user"), folder, true));
    ASSERT_EQ((std::vector<std::string>{"Solo", "Top"}), Names(folder));
    EXPECT_EQ(only, folder.files[0].path);
    ASSERT_EQ(1U, folder.subfolders.size());
    EXPECT_EQ("Pair", folder.subfolders[0].name);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Names(folder.subfolders[0]));
}

TEST_F(SkinFiles, AMissingOrEmptyFolderPathListsNothing)
{
    SkinFolder folder;
    EXPECT_EQ(0, ListSkinFiles(m_folder.File("missing"), folder, true));
    EXPECT_EQ(0, ListSkinFiles("", folder, true));
    EXPECT_TRUE(folder.files.empty());
}

TEST_F(SkinFiles, AHugeFolderIsListedOnlyUpToTheLimit)
{
    // The inclusive bound makes one file more than the limit, the smallest number that shows the
    // cut-off.
    for (int i = 0; i <= kMaxSkinFiles; ++i)
        Make("many/s" + std::to_string(i) + ".xml");
    SkinFolder folder;
    EXPECT_EQ(kMaxSkinFiles, ListSkinFiles(m_folder.File("many"), folder, true));
    EXPECT_EQ(static_cast<std::size_t>(kMaxSkinFiles), folder.files.size());
}
} // namespace
} // namespace Orvik::Audio::Plugin
