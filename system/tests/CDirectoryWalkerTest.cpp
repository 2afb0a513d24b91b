/*
 * Runs two directory walkers over real temporary folders, one that lists entries in no promised
 * order and one that sorts a snapshot of them. Both follow the same cycle: Reset starts a walk,
 * then IsDone, GetValue and Next go through it, and a walker is done before its first Reset as
 * well as after its last entry. Results of the plain walker are compared as sets, those of the
 * sorted one mostly as exact sequences. Links, late files and unreadable paths cover the edges.
 */
#include "system/CDirectoryWalker.h"
#include "system/CSortedDirectoryWalker.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Orvik::System
{
namespace
{
// A folder of files with UTF-8 names, a sub-folder and a symbolic link to
// the folder itself (a loop for anyone who would descend).
class SortedDirectoryWalker : public testing::Test
{
protected:
    void SetUp() override
    {
        // The names are picked so that the sort modes disagree and so that capitals, digits,
        // shared prefixes and non-ASCII letters each have a visible place in the order.
        for (const char* name :
             {"b.preset", "a.b.preset", "a.preset", "Zeta.x", "alpha.x", "Preset 10.preset",
              "Preset 2.preset", "ab.txt", "abc.txt", "é.txt", "日本.txt"})
        {
            std::ofstream(m_folder.File(name)) << "x";
        }
        ASSERT_EQ(mkdir(m_folder.File("sub").c_str(), 0700), 0);
        ASSERT_EQ(symlink(".", m_folder.File("loop").c_str()), 0);
    }

    // Collects each entry with its folder flag in walking order. Without the Reset the list would
    // be empty, because a new walker is already done.
    std::vector<std::pair<std::string, bool>> List(int mode)
    {
        std::vector<std::pair<std::string, bool>> entries;
        CSortedDirectoryWalker walker(m_folder.Path().c_str(), mode);
        for (walker.Reset(); !walker.IsDone(); walker.Next())
        {
            entries.emplace_back(walker.GetValue(), walker.IsFolder());
        }
        return entries;
    }

    TestSupport::CTempFolder m_folder;
};

TEST_F(SortedDirectoryWalker, ModeOneSortsByStemWithTheShorterStemFirst)
{
    // The stem "a" is a prefix of "a.b", so a.preset precedes a.b.preset. Otherwise bytes decide:
    // capitals come before small letters, "10" before "2" because '1' is below '2', and UTF-8
    // letters after all ASCII.
    const std::vector<std::pair<std::string, bool>> expected{
        {".", true},        {"..", true},        {"Preset 10.preset", false}, {"Preset 2.preset", false},
        {"Zeta.x", false},  {"a.preset", false}, {"a.b.preset", false},       {"ab.txt", false},
        {"abc.txt", false}, {"alpha.x", false},  {"b.preset", false},         {"loop", true},
        {"sub", true},      {"é.txt", false},    {"日本.txt", false}};
    EXPECT_EQ(List(1), expected);
}

TEST_F(SortedDirectoryWalker, OtherModesSortByWholeName)
{
    std::vector<std::string> names;
    for (const auto& [name, isFolder] : List(0))
    {
        names.push_back(name);
    }
    // With whole names the pair swaps: after "a." the 'b' of a.b.preset is below the 'p' of
    // a.preset.
    const std::vector<std::string> expected{".",       "..",         "Preset 10.preset", "Preset 2.preset",
                                            "Zeta.x",  "a.b.preset", "a.preset",         "ab.txt",
                                            "abc.txt", "alpha.x",    "b.preset",         "loop",
                                            "sub",     "é.txt",      "日本.txt"};
    EXPECT_EQ(names, expected);
}

TEST_F(SortedDirectoryWalker, KeepsItsSnapshotUntilTheNextReset)
{
    CSortedDirectoryWalker walker(m_folder.Path().c_str(), 0);
    EXPECT_TRUE(walker.IsDone()) << "a new walker is done until Reset";
    walker.Reset();
    // Created after the Reset, so it must not show up in the walk under way, only after the next
    // Reset.
    std::ofstream(m_folder.File("0-new.txt")) << "x";
    std::set<std::string> seen;
    for (; !walker.IsDone(); walker.Next())
    {
        seen.insert(walker.GetValue());
    }
    EXPECT_EQ(seen.count("0-new.txt"), 0u);
    walker.Reset();
    EXPECT_STREQ(walker.GetValue(), ".");
    // Two steps pass "." and ".."; the new file comes next because '0' sorts after '.' and before
    // the letters.
    walker.Next();
    walker.Next();
    EXPECT_STREQ(walker.GetValue(), "0-new.txt");
    walker.End();
    EXPECT_TRUE(walker.IsDone());
    // A walker that is done gives an empty string, not null, and a further Next leaves it done.
    EXPECT_STREQ(walker.GetValue(), "");
    EXPECT_FALSE(walker.IsFolder());
    walker.Next();
    EXPECT_TRUE(walker.IsDone());
}

TEST(DirectoryWalker, ListsDotEntriesOfAnEmptyFolder)
{
    TestSupport::CTempFolder folder;
    CDirectoryWalker walker(folder.Path().c_str());
    EXPECT_TRUE(walker.IsDone());
    // A multiset would reveal an entry reported twice, which a plain set would hide.
    std::multiset<std::string> names;
    for (walker.Reset(); !walker.IsDone(); walker.Next())
    {
        names.insert(walker.GetValue());
        EXPECT_TRUE(walker.IsFolder());
    }
    EXPECT_EQ(names, (std::multiset<std::string>{".", ".."}));
    EXPECT_STREQ(walker.GetValue(), "");
    walker.Next();
    EXPECT_TRUE(walker.IsDone());
}

TEST(DirectoryWalker, TellsFilesFromFoldersAndFolderLinks)
{
    TestSupport::CTempFolder folder;
    std::ofstream(folder.File("file")) << "x";
    ASSERT_EQ(symlink("file", folder.File("file-link").c_str()), 0);
    ASSERT_EQ(symlink(".", folder.File("folder-link").c_str()), 0);
    ASSERT_EQ(symlink("missing", folder.File("broken-link").c_str()), 0);
    std::set<std::pair<std::string, bool>> entries;
    // The added slash checks that a path with a trailing separator works too.
    CDirectoryWalker walker((folder.Path() + "/").c_str());
    for (walker.Reset(); !walker.IsDone(); walker.Next())
    {
        entries.emplace(walker.GetValue(), walker.IsFolder());
    }
    // Links are judged by their target: the link to a file is no folder, the link to "." is one,
    // and a link to nothing is still listed, as a non-folder.
    const std::set<std::pair<std::string, bool>> expected{{".", true},           {"..", true},
                                                          {"file", false},       {"file-link", false},
                                                          {"folder-link", true}, {"broken-link", false}};
    EXPECT_EQ(entries, expected);
}

TEST(DirectoryWalker, AFolderThatCannotBeReadLeavesTheWalkerDone)
{
    TestSupport::CTempFolder folder;
    std::ofstream(folder.File("file")) << "x";
    // Covers a path that does not exist, one that names a file and an empty one; Reset has to end
    // quietly for each.
    for (const std::string& path : {folder.File("missing"), folder.File("file"), std::string()})
    {
        CDirectoryWalker walker(path.c_str());
        walker.Reset();
        EXPECT_TRUE(walker.IsDone()) << path;
        CSortedDirectoryWalker sorted(path.c_str(), 1);
        sorted.Reset();
        EXPECT_TRUE(sorted.IsDone()) << path;
    }
}
} // namespace
} // namespace Orvik::System
