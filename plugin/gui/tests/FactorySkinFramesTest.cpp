#include "plugin/gui/tests/FactoryDataTestSupport.h"

#include "graphics/tests/SVGFrameDrawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
class FactorySkinFramesTest : public Graphics::Testing::SVGFrameDrawingTest
{
};

// Each frame of the default skin's film strips, drawn alone, has the pixels
// of the whole strip drawn under the frame's clip.
TEST_F(FactorySkinFramesTest, EachFrameOfTheFilmStripsDrawsAsInTheWholeStrip)
{
    const struct
    {
        const char* name;
        int frames;
    } strips[] = {{"knob.svg", 64}, {"knob_small.svg", 48}, {"switch.svg", 2}, {"selector.svg", 2}};
    for (const auto& strip : strips)
    {
        std::ifstream file(FactoryDataSources() / "Skins" / "default" / strip.name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(FirstFrameDifference(text.str(), strip.frames), "") << strip.name;
    }
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
