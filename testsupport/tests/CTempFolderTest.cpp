/*
 * Fills a folder with a subfolder and a file, then checks that leaving the scope removes them all.
 */
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Orvik::TestSupport::CTempFolder;

TEST(TempFolder, IsCreatedAndRemovedWithItsContent)
{
    std::string path;
    {
        CTempFolder folder;
        // Copied because the folder's own string is gone by the last check.
        path = folder.Path();
        ASSERT_TRUE(std::filesystem::is_directory(path));
        std::filesystem::create_directory(folder.File("sub"));
        std::ofstream(folder.File("sub/file.txt")) << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}
