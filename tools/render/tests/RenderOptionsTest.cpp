/*
 * Checks ParseRenderOptions alone: the paths are plain text here and need not exist. Accepted
 * command lines are compared field by field, and rejected ones must also leave a message in error.
 */
#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

namespace Orvik::Tools::Render
{
namespace
{
TEST(RenderOptionsTest, ReadsFilesSlotsParametersAndNumbers)
{
    CRenderOptions options;
    std::string error;
    // File names and options are mixed on purpose: the order among the file names alone decides
    // which is the input.
    ASSERT_TRUE(ParseRenderOptions({"--ir3", "room.wav", "in.flac", "--set", "Wet=50", "--set",
                                    "IR Gain 1=-3", "out.wav", "--block", "256", "--tail", "1.5"},
                                   options, error))
        << error;
    EXPECT_EQ(options.inputPath, "in.flac");
    EXPECT_EQ(options.outputPath, "out.wav");
    // Slots count from 1 and the array from 0, so --ir3 lands at index 2.
    EXPECT_EQ(options.impulseResponses[2], "room.wav");
    EXPECT_TRUE(options.impulseResponses[0].empty());
    ASSERT_EQ(options.parameters.size(), 2u);
    EXPECT_EQ(options.parameters[1].first, "IR Gain 1");
    // The value stays text; its minus sign does not make it an option.
    EXPECT_EQ(options.parameters[1].second, "-3");
    EXPECT_EQ(options.blockSize, 256);
    EXPECT_DOUBLE_EQ(options.tailSeconds, 1.5);
    EXPECT_TRUE(options.demoFolder.empty());
}

TEST(RenderOptionsTest, WithoutFilesRendersTheDemo)
{
    CRenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRenderOptions({}, options, error));
    EXPECT_EQ(options.demoFolder, "out");
    ASSERT_TRUE(ParseRenderOptions({"--help"}, options, error));
    EXPECT_TRUE(options.help);
}

TEST(RenderOptionsTest, ListTakesNoFilesAndRendersNoDemo)
{
    CRenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRenderOptions({"--list", "--plugin", "other.so"}, options, error)) << error;
    EXPECT_TRUE(options.list);
    EXPECT_EQ(options.pluginPath, "other.so");
    // --list suppresses the "out" default that an otherwise empty command line gets.
    EXPECT_TRUE(options.demoFolder.empty());
}

TEST(RenderOptionsTest, RejectsMalformedCommandLines)
{
    // Where a bad option or value is the point, "a" and "b" supply a valid pair of file names, so
    // the failure cannot come from their number.
    const std::vector<std::vector<std::string>> cases = {
        {"--set", "Wet"},
        {"--set", "=5", "a", "b"},
        {"--block", "0", "a", "b"},
        {"--block", "x", "a", "b"},
        {"--tail", "-1", "a", "b"},
        {"--tail", "nan", "a", "b"},
        {"--ir6", "x.wav", "a", "b"},
        {"--bogus", "1"},
        {"only-input.wav"},
        {"a", "b", "c"},
        {"a", "b", "--ir1"},
    };
    for (const auto& arguments : cases)
    {
        CRenderOptions options;
        std::string error;
        EXPECT_FALSE(ParseRenderOptions(arguments, options, error)) << arguments.front();
        EXPECT_FALSE(error.empty());
    }
    // The message must be the same with and without an argument after the unknown option, which
    // holds because the name is checked before the value.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--bogus", "1"}})
    {
        CRenderOptions options;
        std::string error;
        EXPECT_FALSE(ParseRenderOptions(arguments, options, error));
        EXPECT_EQ(error, "unknown option --bogus (see --help)");
    }
}
} // namespace
} // namespace Orvik::Tools::Render
