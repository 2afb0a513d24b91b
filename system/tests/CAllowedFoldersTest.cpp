#include "system/CAllowedFolders.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::System
{
namespace
{
// root/in (readable), root/in/sub, root/out, root/w (writable); links from
// inside to outside and from outside to inside.
class AllowedFoldersTest : public testing::Test
{
protected:
    AllowedFoldersTest()
    {
        for (const char* folder : {"in", "in/sub", "out", "w"})
        {
            mkdir(m_root.File(folder).c_str(), 0700);
        }
        for (const char* file : {"in/a.xml", "in/sub/b.xml", "out/secret.xml", "w/c.txt"})
        {
            std::ofstream(m_root.File(file)) << "x";
        }
        symlink(m_root.File("out/secret.xml").c_str(), m_root.File("in/leak.xml").c_str());
        symlink(m_root.File("out").c_str(), m_root.File("in/outdir").c_str());
        symlink(m_root.File("in/a.xml").c_str(), m_root.File("out/in-link.xml").c_str());
        symlink(m_root.File("out/secret.xml").c_str(), m_root.File("w/final-link.txt").c_str());
        symlink(m_root.File("w/c.txt").c_str(), m_root.File("w/inner-link.txt").c_str());
        m_folders.AddReadFolder(m_root.File("in").c_str());
        m_folders.AddWriteFolder(m_root.File("w").c_str());
    }

    TestSupport::CTempFolder m_root;
    CAllowedFolders m_folders;
};

TEST_F(AllowedFoldersTest, PathTable)
{
    struct Case
    {
        const char* path;
        bool read;
        bool write;
    };
    const Case cases[] = {
        {"in/a.xml", true, false},                // inside
        {"in/sub/b.xml", true, false},            // below
        {"in", true, false},                      // the folder itself
        {"in/../out/secret.xml", false, false},   // ".." leading out
        {"in/sub/../a.xml", true, false},         // ".." staying inside
        {"in/leak.xml", false, false},            // a link out
        {"in/outdir/secret.xml", false, false},   // a folder link out
        {"out/in-link.xml", true, false},         // a link in
        {"in/missing.xml", true, false},          // missing, inside
        {"out/missing.xml", false, false},        // missing, outside
        {"in/nothere/../../out/x", false, false}, // missing part climbing out
        {"w/c.txt", true, true},                  // writable
        {"w/new.txt", true, true},                // a new file in a writable folder
        {"w/final-link.txt", false, false},       // a write through a final link
        {"w/inner-link.txt", true, false},        // a final link that stays inside: still no write
        {"w/../in/a.xml", true, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = m_root.File(c.path);
        EXPECT_EQ(m_folders.MayRead(path.c_str()), c.read) << c.path;
        EXPECT_EQ(m_folders.MayWrite(path.c_str()), c.write) << c.path;
    }
    EXPECT_FALSE(m_folders.MayRead(nullptr));
    EXPECT_FALSE(m_folders.MayRead(""));
    EXPECT_FALSE(m_folders.MayRead("/etc/passwd"));
}

TEST_F(AllowedFoldersTest, RelativePathsStartAtTheWorkingDirectory)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(m_root.File("in/sub").c_str()), 0);
    EXPECT_TRUE(m_folders.MayRead("b.xml"));
    EXPECT_TRUE(m_folders.MayRead("../a.xml"));
    EXPECT_FALSE(m_folders.MayRead("../../out/secret.xml"));
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(AllowedFoldersTest, AnEmptySetAdmitsNothingAndAddingMerges)
{
    CAllowedFolders none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.MayRead(m_root.File("in/a.xml").c_str()));
    none.Add(m_folders);
    EXPECT_TRUE(none.MayRead(m_root.File("in/a.xml").c_str()));
    EXPECT_TRUE(none.MayWrite(m_root.File("w/c.txt").c_str()));
    none.Clear();
    EXPECT_FALSE(none.MayRead(m_root.File("in/a.xml").c_str()));
}
} // namespace
} // namespace Orvik::System
