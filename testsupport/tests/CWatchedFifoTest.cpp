#include "testsupport/CWatchedFifo.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Orvik::TestSupport::CTempFolder;
using Orvik::TestSupport::CWatchedFifo;

TEST(WatchedFifo, WakesAReaderThatWaitsOnItAndTellsSo)
{
    CTempFolder folder;
    std::string path;
    {
        CWatchedFifo fifo(folder.File("pipe"), 1);
        path = fifo.Path();
        EXPECT_FALSE(fifo.Blocked());
        // Opening a named pipe for reading waits for a writer.
        std::ifstream reader(path);
        EXPECT_TRUE(fifo.Blocked());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}
