/*
 * Blocks on the pipe once as a reader and once as a writer, and checks that the watchdog releases
 * both and reports it.
 */
#include "testsupport/CWatchedFifo.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Orvik::TestSupport::CTempFolder;
using Orvik::TestSupport::CWatchedFifo;

TEST(WatchedFifo, WakesAReaderOrAWriterThatWaitsOnItAndTellsSo)
{
    CTempFolder folder;
    for (const auto mode : {std::ios::in, std::ios::out})
    {
        std::string path;
        {
            // The second round reuses the path, which works only because the first pipe was
            // unlinked; mkfifo fails on an existing name.
            CWatchedFifo fifo(folder.File("pipe"), 1);
            path = fifo.Path();
            EXPECT_FALSE(fifo.Blocked());
            // Opening a named pipe waits for its other end.
            std::fstream waiting(path, mode);
            // The open could return only after the watchdog had opened the other end.
            EXPECT_TRUE(fifo.Blocked());
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}
