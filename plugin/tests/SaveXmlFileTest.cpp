/*
 * Saves XML documents over one path and checks what a reader finds there and what is left in the
 * folder. Document builds a large document with a recognisable value, SaveXmlFileReplacing writes
 * it, and Read or LoadXmlFile gets it back. Each test works in a temporary folder of its own, so
 * counting directory entries is enough to find a leftover file.
 */
#include "plugin/SaveXmlFile.h"
#include "plugin/LoadXmlFile.h"
#include "plugin/tests/CFileSizeLimit.h"

#include "foundation/serialization/CXmlDataObject.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::kXmlAttributes;

std::string Read(const std::string& path)
{
    // A file that can't be opened gives an empty string and no error, so two reads are worth
    // comparing only after a save known to have succeeded.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A document large enough that writing it takes several system calls.
std::unique_ptr<CXmlDataObject> Document(const char* value)
{
    auto document = std::make_unique<CXmlDataObject>("Global", kXmlAttributes);
    for (int i = 0; i < 500; ++i)
    {
        // The keys v0 to v499 share one value, so finding that value in the text tells which
        // document was written.
        document->WriteString(("v" + std::to_string(i)).c_str(), value);
    }
    return document;
}

// Two processes saving the same file at once: whatever a reader finds is one
// whole document, and no temporary file is left behind.
TEST(SaveXmlFile, ConcurrentSavesLeaveAWholeFile)
{
    Orvik::TestSupport::CTempFolder folder;
    const std::string path = folder.File("global.pref");
    const auto first = Document("first");
    const auto second = Document("second");
    // The file has to exist before the threads start, or an early load could find nothing and
    // count as broken.
    ASSERT_TRUE(Orvik::Audio::Plugin::SaveXmlFileReplacing(*first, path.c_str()));
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (const CXmlDataObject* document : {first.get(), second.get()})
    {
        writers.emplace_back(
            [&stop, &path, document]
            {
                while (!stop.load())
                {
                    Orvik::Audio::Plugin::SaveXmlFileReplacing(*document, path.c_str());
                }
            });
    }
    int broken = 0;
    for (int i = 0; i < 100; ++i)
    {
        CXmlDataObject read("Global", kXmlAttributes);
        broken += Orvik::Audio::Plugin::LoadXmlFile(read, path.c_str()) ? 0 : 1;
    }
    // Destroying a thread that is still joinable ends the process, so no fatal assertion may stand
    // between starting the writers and joining them.
    stop.store(true);
    for (std::thread& writer : writers)
    {
        writer.join();
    }
    EXPECT_EQ(0, broken);
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.Path()),
                               std::filesystem::directory_iterator()));
}

TEST(SaveXmlFile, AFailedWriteKeepsTheFileWhole)
{
    Orvik::TestSupport::CTempFolder folder;
    const std::string path = folder.File("global.pref");
    ASSERT_TRUE(Orvik::Audio::Plugin::SaveXmlFileReplacing(*Document("first"), path.c_str()));
    const std::string before = Read(path);
    {
        // The limit can't hold the document: 500 attributes of at least 11 characters, as in
        // v0="second", need more than 5500 bytes.
        const Orvik::Audio::Plugin::Testing::CFileSizeLimit full(1024);
        EXPECT_FALSE(Orvik::Audio::Plugin::SaveXmlFileReplacing(*Document("second"), path.c_str()));
    }
    EXPECT_EQ(before, Read(path));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.Path()),
                               std::filesystem::directory_iterator()));
}

// A file saved through links (one to another, relative, the last one
// dangling) replaces the file they lead to and leaves every link a link.
TEST(SaveXmlFile, ASaveThroughLinksReplacesTheFileTheyLeadTo)
{
    Orvik::TestSupport::CTempFolder folder;
    std::filesystem::create_directories(folder.File("real"));
    const std::string path = folder.File("global.pref");
    std::filesystem::create_symlink("middle.pref", path);
    std::filesystem::create_symlink("real/target.pref", folder.File("middle.pref"));
    // The first save has to create real/target.pref through the dangling link; the second replaces
    // a target that exists.
    ASSERT_TRUE(Orvik::Audio::Plugin::SaveXmlFileReplacing(*Document("first"), path.c_str()));
    ASSERT_TRUE(Orvik::Audio::Plugin::SaveXmlFileReplacing(*Document("second"), path.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("middle.pref")));
    EXPECT_EQ(Read(folder.File("real/target.pref")), Read(path));
    EXPECT_NE(std::string::npos, Read(path).find("second"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.File("real")),
                               std::filesystem::directory_iterator()));
}

// Keeps the permission, set-ID and sticky bits and masks off the file type, so the result compares
// with plain 0644. stat follows links, so a link reports its target's mode.
mode_t ModeOf(const std::string& path)
{
    struct stat status = {};
    EXPECT_EQ(0, stat(path.c_str(), &status));
    return status.st_mode & 07777;
}

// A settings or preset file replaced keeps its mode, also through a link; a
// new file is readable by all.
TEST(SaveXmlFile, AReplacedFileKeepsItsMode)
{
    Orvik::TestSupport::CTempFolder folder;
    const std::string path = folder.File("new.pref");
    ASSERT_TRUE(Orvik::Audio::Plugin::SaveXmlFileReplacing(*Document("first"), path.c_str()));
    EXPECT_EQ(0644u, ModeOf(path));
    const std::string link = folder.File("link.pref");
    std::filesystem::create_symlink("new.pref", link);
    // 0400 gives even the owner no write permission: the save must still succeed and leave the
    // file read-only.
    for (const mode_t mode : {0600u, 0640u, 0664u, 0400u})
    {
        SCOPED_TRACE(mode);
        for (const std::string& saved : {path, link})
        {
            // Set anew before each save, so the save through the link is judged on its own and not
            // on what the direct one left.
            ASSERT_EQ(0, chmod(path.c_str(), mode));
            ASSERT_TRUE(Orvik::Audio::Plugin::SaveXmlFileReplacing(*Document("second"), saved.c_str()));
            EXPECT_EQ(mode, ModeOf(path));
            EXPECT_TRUE(std::filesystem::is_symlink(link));
        }
    }
}
} // namespace
