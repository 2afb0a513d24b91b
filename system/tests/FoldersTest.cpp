/*
 * Exercises folder creation, recursive file search and the building of settings, documents and
 * data paths against the real file system. Tests that write do so below their own CTempFolder, and
 * the UserFolders fixture points HOME there as well. Most of the tested functions hand back a path
 * as a char buffer, which Take turns into a string and frees.
 */
#include "system/Folders.h"

#include "system/platform/CModulePath.h"
#include "system/platform/UserFolders.h"
#include "testsupport/CScopedEnvironmentVariable.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::System
{
namespace
{
using TestSupport::CScopedEnvironmentVariable;

// Takes ownership of a buffer made with new[]: the text is copied while owned still holds it, and
// the buffer is freed on return. Null becomes a marker that no expected path equals, so a missing
// result fails the comparison instead of crashing.
std::string Take(char* buffer)
{
    std::unique_ptr<char[]> owned(buffer);
    return buffer != nullptr ? std::string(buffer) : std::string("<null>");
}

TEST(FolderCreation, CreatesEveryMissingLevel)
{
    TestSupport::CTempFolder root;
    // The b/.. pair cancels out, leaving ä/c/d. Walking the raw text level by level would have to
    // create b first.
    const std::string deep = root.File("ä/b/../c/d/");
    EXPECT_TRUE(CreateFolderRecursive(deep.c_str()));
    EXPECT_TRUE(FolderExists(root.File("ä/c/d").c_str()));
    EXPECT_FALSE(FileExists(root.File("ä/b").c_str())) << "the path is normalised before it is created";
    EXPECT_TRUE(CreateFolderRecursive(root.File("ä/c").c_str())) << "an existing folder counts";
    // The single-level call also accepts a folder that is already there.
    EXPECT_TRUE(CreateFolder(root.File("ä/c").c_str()));
    EXPECT_TRUE(CreateFolder(root.File("e").c_str()));
    EXPECT_FALSE(CreateFolder(root.File("f/g").c_str())) << "the parent must exist";
}

TEST(FolderCreation, AFileInTheWayIsAFailure)
{
    TestSupport::CTempFolder root;
    std::ofstream(root.File("file")) << "x";
    // An existing entry counts as success only if it is a folder, and nothing can be created below
    // a regular file.
    EXPECT_FALSE(CreateFolderRecursive(root.File("file").c_str()));
    EXPECT_FALSE(CreateFolderRecursive(root.File("file/sub").c_str()));
    EXPECT_FALSE(CreateFolder(root.File("file").c_str()));
    EXPECT_FALSE(CreateFolderRecursive(""));
    EXPECT_FALSE(CreateFolderRecursive(nullptr));
    // The failed calls must leave the file in place.
    EXPECT_TRUE(FileExists(root.File("file").c_str()));
    EXPECT_FALSE(FolderExists(root.File("file").c_str()));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(FolderExists(nullptr));
}

// A tree with a file two levels down and links back up (loops).
class FileSearch : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateFolderRecursive(m_root.File("sub/inner").c_str()));
        std::ofstream(m_root.File("top.txt")) << "x";
        std::ofstream(m_root.File("sub/inner/deep.txt")) << "x";
        // Seen from sub/inner, ../.. is the root, so up leads back to the top, and self leads to
        // the folder it sits in. A search that followed them blindly would go round
        // sub/inner/up/sub/inner/up without end.
        ASSERT_EQ(symlink("../..", m_root.File("sub/inner/up").c_str()), 0);
        ASSERT_EQ(symlink(".", m_root.File("self").c_str()), 0);
    }

    TestSupport::CTempFolder m_root;
};

TEST_F(FileSearch, FindsAFileTwoLevelsDown)
{
    char* found = nullptr;
    EXPECT_TRUE(FindFileRecursive(m_root.Path().c_str(), "deep.txt", found, nullptr));
    const std::string path = Take(found);
    EXPECT_EQ(path, m_root.File("sub/inner/deep.txt"));
    EXPECT_TRUE(FileExists(path.c_str()));
    for (const bool flag : {false, true})
    {
        // Take has freed the earlier buffer, so found is stale here and each call must set it
        // anew.
        EXPECT_TRUE(FindFileRecursive(m_root.Path().c_str(), "deep.txt", found, flag, nullptr));
        EXPECT_EQ(Take(found), path) << "the flag is ignored";
    }
}

TEST_F(FileSearch, EndsInLinkLoopsWhenNothingMatches)
{
    // A non-null start value proves that a failed search sets the output to null rather than
    // leaving it alone.
    char* found = reinterpret_cast<char*>(1);
    EXPECT_FALSE(FindFileRecursive(m_root.Path().c_str(), "absent.txt", found, nullptr));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(FindFileRecursive(m_root.File("missing").c_str(), "deep.txt", found, nullptr));
    EXPECT_FALSE(FindFileRecursive(nullptr, "deep.txt", found, nullptr));
}

TEST_F(FileSearch, ACheckObjectChoosesTheFile)
{
    // The check object decides in place of the name: no file in the tree is called "ignored", yet
    // deep.txt is found.
    struct CCheck : IFindFileCheck
    {
        bool Check(const char* folder, const char* name) override
        {
            ++calls;
            EXPECT_TRUE(FolderExists(folder));
            return std::strcmp(name, "deep.txt") == 0;
        }
        int calls = 0;
    } check;
    char* found = nullptr;
    EXPECT_TRUE(FindFileRecursive(m_root.Path().c_str(), "ignored", found, &check));
    EXPECT_TRUE(Take(found).ends_with("inner/deep.txt"));
    EXPECT_GT(check.calls, 0);
    EXPECT_FALSE(FindFileRecursive(m_root.Path().c_str(), "sub", found, nullptr)) << "folders never match";
}

// HOME and XDG_CONFIG_HOME pointed at a temporary folder.
class UserFolders : public testing::Test
{
protected:
    // The last part expected in settings paths: the module's file name cut at its last dot.
    // Without a dot rfind gives npos, and substr keeps the whole name.
    std::string ModuleName() const
    {
        const std::string file = GetModulePathOf(nullptr).GetFileName();
        return file.substr(0, file.rfind('.'));
    }
    // The folder comes first because ofstream creates no directories. Opening for output
    // truncates, so a second call replaces the earlier text.
    void WriteUserDirs(const std::string& configFolder, const std::string& text)
    {
        ASSERT_TRUE(CreateFolderRecursive(configFolder.c_str()));
        std::ofstream(configFolder + "/user-dirs.dirs") << text;
    }

    // The declaration order matters: m_home's initialiser calls m_root.File, so m_root must
    // already exist. Destruction runs in reverse, so both variables go before the folder.
    TestSupport::CTempFolder m_root;
    CScopedEnvironmentVariable m_home{"HOME", m_root.File("home").c_str()};
    CScopedEnvironmentVariable m_config{"XDG_CONFIG_HOME", nullptr};
};

TEST_F(UserFolders, SettingsFolderDefaultsToDotConfigAndIsCreated)
{
    char* folder = nullptr;
    EXPECT_TRUE(GetUserAppDataFolder(folder));
    EXPECT_EQ(Take(folder), m_root.File("home/.config"));
    EXPECT_EQ(Take(GetAppDataFolder("Tarnwell Audio", true)),
              m_root.File("home/.config/Tarnwell Audio/" + ModuleName()));
    EXPECT_TRUE(FolderExists(m_root.File("home/.config/Tarnwell Audio/" + ModuleName()).c_str()));
}

TEST_F(UserFolders, SettingsFolderFollowsAnAbsoluteConfigHome)
{
    CScopedEnvironmentVariable config("XDG_CONFIG_HOME", m_root.File("cfg").c_str());
    EXPECT_EQ(Take(GetAppDataFolder("Maker", false)), m_root.File("cfg/Maker/" + ModuleName()));
    EXPECT_FALSE(FileExists(m_root.File("cfg/Maker").c_str())) << "nothing below the base without create";
    // A relative value is not used, and the base falls back to .config under HOME. This object
    // overrides the one set by config above until the test ends.
    CScopedEnvironmentVariable relative("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(Take(GetAppDataFolder("Maker", false)), m_root.File("home/.config/Maker/" + ModuleName()));
}

TEST_F(UserFolders, DocumentsFolderComesFromUserDirs)
{
    struct CCase
    {
        std::string line;
        std::string expected;
    };
    // $HOME is expanded only as a whole name, so $HOMEx/y falls back to Documents, as do a
    // relative value and a missing closing quote. Leading spaces are allowed, comments and other
    // keys are skipped, an escaped quote becomes a plain one, and the last line needs no newline.
    const CCase cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", m_root.File("home/Docs")},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/M\"\n  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n",
         m_root.File("home/My \"Docs\"")},
        {"XDG_DOCUMENTS_DIR=\"" + m_root.File("abs docs") + "\"", m_root.File("abs docs")},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", m_root.File("home/Documents")},
        {"XDG_DOCUMENTS_DIR=\"$HOMEx/y\"\n", m_root.File("home/Documents")},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed\n", m_root.File("home/Documents")},
        {"", m_root.File("home/Documents")},
    };
    for (const CCase& c : cases)
    {
        WriteUserDirs(m_root.File("home/.config"), c.line);
        char* folder = nullptr;
        EXPECT_TRUE(GetUserDocumentsFolder(folder)) << c.line;
        EXPECT_EQ(Take(folder), c.expected) << c.line;
        EXPECT_TRUE(FolderExists(c.expected.c_str())) << "created when missing";
    }
    // The last case left an empty user-dirs.dirs, so the base here is the Documents fallback.
    EXPECT_EQ(Take(GetDocumentsFolder("Maker", "Halcyra", true)),
              m_root.File("home/Documents/Maker/Halcyra"));
    EXPECT_TRUE(FolderExists(m_root.File("home/Documents/Maker/Halcyra").c_str()));
    // Without a second name the path ends in the module name instead.
    EXPECT_EQ(Take(GetDocumentsFolder("Maker", false)), m_root.File("home/Documents/Maker/" + ModuleName()));
}

TEST_F(UserFolders, UserDirsIsReadFromTheConfigHome)
{
    // The file is written only under cfg, but $HOME in it still expands to the fixture's home.
    CScopedEnvironmentVariable config("XDG_CONFIG_HOME", m_root.File("cfg").c_str());
    WriteUserDirs(m_root.File("cfg"), "XDG_DOCUMENTS_DIR=\"$HOME/FromCfg\"\n");
    char* folder = nullptr;
    EXPECT_TRUE(GetUserDocumentsFolder(folder));
    EXPECT_EQ(Take(folder), m_root.File("home/FromCfg"));
}

TEST_F(UserFolders, AFolderThatCannotBeMadeGivesAnEmptyPath)
{
    // A regular file where a parent folder is needed stops creation even for root, which missing
    // permissions would not.
    std::ofstream(m_root.File("blocker")) << "x";
    CScopedEnvironmentVariable config("XDG_CONFIG_HOME", m_root.File("blocker/cfg").c_str());
    char* folder = nullptr;
    EXPECT_FALSE(GetUserAppDataFolder(folder));
    // Failure still yields a buffer with an empty string; for null, Take would have returned its
    // marker.
    EXPECT_EQ(Take(folder), "");
    EXPECT_EQ(Take(GetAppDataFolder("Maker", true)), "") << "never a path relative to the current folder";
}

TEST(ModuleFolders, DataFolderSitsBesideTheModule)
{
    // readlink adds no terminator, so the buffer starts zeroed and its last byte is held back.
    char link[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", link, sizeof(link) - 1), 0);
    const std::string executable = link;
    // The slash stays with the folder. For /opt/t/run.bin the parts are /opt/t/ and run.bin, and
    // the expected path is /opt/t/run data.
    const std::string folder = executable.substr(0, executable.rfind('/') + 1);
    const std::string file = executable.substr(folder.size());
    EXPECT_EQ(Take(GetModuleDataFolderPath()), folder + file.substr(0, file.rfind('.')) + " data");
}

TEST(ModuleFolders, BuildSubFolderPathSkipsAnEmptySubFolder)
{
    TestSupport::CTempFolder root;
    // Null here and the empty string below both leave the middle level out.
    EXPECT_EQ(Take(BuildSubFolderPath(root.Path().c_str(), nullptr, "name", true)), root.File("name"));
    EXPECT_TRUE(FolderExists(root.File("name").c_str()));
    // A base that already ends in a slash must not produce a double one.
    EXPECT_EQ(Take(BuildSubFolderPath((root.Path() + "/").c_str(), "", "x", false)), root.File("x"));
    // Neither a nor b exists yet, so creation has to make both levels.
    EXPECT_EQ(Take(BuildSubFolderPath(root.Path().c_str(), "a", "b", true)), root.File("a/b"));
    EXPECT_TRUE(FolderExists(root.File("a/b").c_str()));
}
} // namespace
} // namespace Orvik::System
