/*
 * Checks a list of folders that is filled from a separated string and used to translate paths.
 * FindPath cuts a listed folder off the front of a path, while ResolvePathAgainstRoots puts one in
 * front. Both rewrite the path they are given and return the folder's index, or -1 when none fits.
 */
#include "system/CStringList.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Orvik::System
{
namespace
{
TEST(FolderList, AddSplitNormalisesAndDropsEmptyParts)
{
    CStringList list;
    EXPECT_TRUE(list.IsEmpty());
    // The empty part and "./" vanish, doubled and trailing slashes go, and backslashes become
    // slashes, which leaves three entries.
    list.AddSplit("/skins/;;./;/user//skins/.;Skins\\Extra\\;", ';');
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetAt(0), "/skins");
    EXPECT_STREQ(list.GetAt(1), "/user/skins");
    EXPECT_STREQ(list.GetAt(2), "Skins/Extra");
    // A null string adds nothing, so the count goes from 3 to 4 through Add alone.
    list.AddSplit(nullptr, ';');
    list.Add("/more");
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_FALSE(list.IsEmpty());
}

// An index out of range falls back to entry 0: with two entries, 2, 5 and -1 all give "/a". Only
// an empty list gives null.
TEST(FolderList, GetAtGivesTheFirstFolderOutsideTheListAndNullForAnEmptyList)
{
    CStringList empty;
    CStringList two;
    two.AddSplit("/a;/b", ';');
    const struct
    {
        const CStringList* list;
        int index;
        const char* expected;
    } cases[] = {
        {&empty, 0, nullptr}, {&empty, -1, nullptr}, {&empty, 5, nullptr}, {&two, 0, "/a"},
        {&two, 1, "/b"},      {&two, 2, "/a"},       {&two, 5, "/a"},      {&two, -1, "/a"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_STREQ(c.list->GetAt(c.index), c.expected);
    }
}

TEST(FolderList, FindPathMakesThePathRelativeToTheFirstFolderHoldingIt)
{
    CStringList list;
    list.AddSplit("/factory/Skins:/home/u/Skins:/home", ':');
    // The "./" is removed before comparing. "/home" holds the path too, but entry 1 comes first.
    Core::CCharString path("/home/u/Skins/./dark/skin.xml");
    EXPECT_EQ(list.FindPath(path), 1);
    EXPECT_STREQ(path.GetCString(), "dark/skin.xml");

    Core::CCharString elsewhere("/other/x.xml/");
    EXPECT_EQ(list.FindPath(elsewhere), -1);
    // The path is normalised even without a match: the trailing slash is gone.
    EXPECT_STREQ(elsewhere.GetCString(), "/other/x.xml");

    // Folders are compared with regard to case.
    Core::CCharString caseDiffers("/Factory/Skins/x.xml");
    EXPECT_EQ(list.FindPath(caseDiffers), -1);
}

TEST(FolderList, ResolvePathAgainstRootsTriesThePreferredFolderThenTheOthersInOrder)
{
    TestSupport::CTempFolder temp;
    const std::string base = temp.Path();
    for (const char* folder : {"/one", "/two/sub", "/three"})
    {
        std::filesystem::create_directories(base + folder);
    }
    // The file exists under "/two/sub" and "/three" but not directly in "/two", so "sub/fx.so" is
    // found at index 1 and "fx.so" at index 2.
    std::ofstream(base + "/two/sub/fx.so") << "x";
    std::ofstream(base + "/three/fx.so") << "x";
    std::ofstream(base + "/outside.so") << "x";

    CStringList roots;
    roots.AddSplit((base + "/one;" + base + "/two;" + base + "/three").c_str(), ';');
    CStringList empty;
    const struct
    {
        const CStringList* list;
        const char* path;
        // When false, the first folder tried is taken without the file having to exist: preferred
        // 1 gives "/two/fx.so". When true, a folder such as "sub" does not count as a file.
        bool requireFile;
        // An index outside the list, such as -1 or 7, states no preference, and the search starts
        // at entry 0.
        int preferred;
        int expected;
        std::string result;
    } cases[] = {
        {&empty, "sub/fx.so", true, 0, -1, "sub/fx.so"},
        {&empty, "sub/fx.so", false, -1, -1, "sub/fx.so"},
        {&roots, "/abs/fx.so", false, 1, -1, "/abs/fx.so"},
        {&roots, "sub/fx.so", true, -1, 1, base + "/two/sub/fx.so"},
        {&roots, "sub/fx.so", true, 7, 1, base + "/two/sub/fx.so"},
        {&roots, "fx.so", true, 0, 2, base + "/three/fx.so"},
        {&roots, "fx.so", true, 2, 2, base + "/three/fx.so"},
        {&roots, "fx.so", false, 1, 1, base + "/two/fx.so"},
        {&roots, "fx.so", false, -1, 0, base + "/one/fx.so"},
        {&roots, "missing.so", true, 0, -1, "missing.so"},
        {&roots, "sub", true, 1, -1, "sub"},
        {&roots, "..\\outside.so", true, -1, 0, base + "/outside.so"},
        {&roots, "x/../../two/./sub/fx.so", true, 0, 0, base + "/two/sub/fx.so"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " preferred " + std::to_string(c.preferred));
        // A fresh copy for each case, because the call rewrites it; with a result of -1 it must
        // keep the text it had.
        Core::CCharString path(c.path);
        EXPECT_EQ(c.list->ResolvePathAgainstRoots(path, c.requireFile, c.preferred), c.expected);
        EXPECT_EQ(path.GetCString(), c.result);
    }
}
} // namespace
} // namespace Orvik::System
