/*
 * Sends messages to a log backed by a real file in a temporary folder, and to logs given a path
 * that yields no file, then compares the flags, the last message and the text on disk. The log
 * sits in an inner scope so that it is destroyed before the file is read back.
 */
#include "foundation/coreutilities/CFileMessageLog.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
using Orvik::Core::IMessageLog;
using Orvik::CoreUtilities::CFileMessageLog;
using Orvik::TestSupport::CTempFolder;

TEST(FileMessageLog, WritesOneLinePerMessageAndRecordsTheLevels)
{
    CTempFolder folder;
    const std::string path = folder.File("log.txt");
    {
        // The temporary stream closes at the end of this statement, so the old line is on disk
        // before the log opens the path. Its absence from the final text shows that the log starts
        // the file afresh.
        std::ofstream(path) << "old content\n";
        CFileMessageLog log(path.c_str());
        EXPECT_FALSE(log.HasLogged());
        log.Log(IMessageLog::WarningLevel, "first", 3);
        // Level 9 raises neither the error nor the info flag, yet its text is kept and written,
        // with the percent sign untouched.
        log.Log(9, "100% done", 0);
        EXPECT_TRUE(log.HasLogged());
        EXPECT_TRUE(log.HasWritten());
        EXPECT_FALSE(log.HasErrors());
        EXPECT_TRUE(log.HasWarnings());
        EXPECT_FALSE(log.HasInfos());
        EXPECT_STREQ(log.GetLastMessage(), "100% done");
    }
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), "first\n100% done\n");
}

TEST(FileMessageLog, WithoutAFileRemembersButWritesNothing)
{
    CTempFolder folder;
    const std::string unopenable = folder.File("no/such/folder.txt");
    // The cast gives both list elements one type, without which the range could not be deduced.
    for (const char* path : {static_cast<const char*>(nullptr), unopenable.c_str()})
    {
        CFileMessageLog log(path);
        log.Log(IMessageLog::ErrorLevel, "bad", 0);
        log.Log(IMessageLog::InfoLevel, "note", 0);
        EXPECT_TRUE(log.HasLogged());
        EXPECT_FALSE(log.HasWritten());
        EXPECT_TRUE(log.HasErrors());
        EXPECT_TRUE(log.HasInfos());
        EXPECT_STREQ(log.GetLastMessage(), "note");
    }
}
} // namespace
