/*
 * Runs the Python art tool into a temporary folder and compares what it writes with the default
 * skin's committed files, byte for byte.
 */
#include "plugin/gui/tests/FactoryDataTestSupport.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
std::string Read(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The default skin's film strips are the art tool's output: running it again
// writes the committed files byte for byte.
TEST(FactorySkinArt, TheCommittedFilmStripsAreTheToolsOutput)
{
    // Three levels above the factory data lies the source root that holds the tools folder.
    const std::filesystem::path sources = FactoryDataSources().parent_path().parent_path().parent_path();
    const std::filesystem::path tool = sources / "tools" / "skin-art" / "skin_art.py";
    const std::filesystem::path committed = FactoryDataSources() / "Skins" / "default";
    TestSupport::CTempFolder folder;
    const std::string command = "python3 '" + tool.string() + "' '" + folder.Path() + "'";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    int strips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    {
        ++strips;
        const std::filesystem::path name = entry.path().filename();
        // A missing committed file reads as empty, so it shows up as a difference.
        EXPECT_EQ(Read(entry.path()), Read(committed / name)) << name;
    }
    // Guards against a tool that succeeds but writes nothing, when the loop would compare no
    // files.
    EXPECT_EQ(4, strips);
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
