/*
 * Loads small skins with CANVAS elements, paints them into a 20 by 20 bitmap and checks single
 * pixels, which shows that render scripts reach the drawing surface. A test calls LoadCanvases,
 * then Paint, then At and IsNear, and adds the collected log messages to its failure text. The
 * script limits are set through a free function and so outlive a fixture; a test that shortens
 * them has to put them back.
 */
#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"
#include "skin/ui/CScriptCanvasGraphics.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AngelScriptEngine::SkinCanvasTests
{
namespace
{
// Channels from 0 to 255, held as int so that the differences taken in IsNear can go negative
// without wrapping.
struct SPixel
{
    int alpha, red, green, blue;
};

// Skins whose CANVAS elements run their render scripts on the application
// script engine that the scripting registration installed, on the headless
// layer; a canvas paints into a cleared 32-bit bitmap.
class SkinCanvasScripts : public AppEngine::Testing::SkinUIFactoryTest
{
protected:
    void SetUp() override
    {
        SkinUIFactoryTest::SetUp();
        factory->GetElementsHandler().GetModelFactory().SetScriptEngineFactory(
            AppEngine::GetDefaultScriptEngineFactory());
    }
    void TearDown() override
    {
        SkinUIFactoryTest::TearDown();
        // Restores the limits even when a test left early after changing them, so that the next
        // test does not inherit a short run time.
        SetScriptLimitsForTests(AngelScriptEngine::Testing::TestLimits());
    }

    // Loads the skin's elements; the canvases in document order.
    std::vector<AppEngine::CScriptCanvasGraphics*> LoadCanvases(const std::string& elements)
    {
        // Clears what an earlier load left, so a test can load several skins in turn and Errors()
        // counts only messages since the latest load.
        host.data.Clear();
        log.entries.clear();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Callers check the number of canvases instead.
        EXPECT_TRUE(Load("<SKIN>" + elements + "</SKIN>")) << Messages();
        std::vector<AppEngine::CScriptCanvasGraphics*> found;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            // Only direct children of the root are looked at, and those whose graphics are not a
            // script canvas are skipped. The pointers returned are borrowed from the widgets.
            if (auto* canvas =
                    dynamic_cast<AppEngine::CScriptCanvasGraphics*>(&children->GetValue()->GetGraphics()))
                found.push_back(canvas);
        }
        return found;
    }

    static std::unique_ptr<Graphics::CDIBBitmap> Paint(AppEngine::CScriptCanvasGraphics& canvas)
    {
        auto bitmap = std::make_unique<Graphics::CDIBBitmap>(Core::C2DSize(20, 20), 32);
        // Declared after the bitmap and released when Paint returns, so the surface is gone before
        // the caller reads pixels.
        const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap->CreateDrawSurface());
        canvas.Draw(*surface);
        return bitmap;
    }

    static SPixel At(const Graphics::IBitmap& bitmap, int x, int y)
    {
        // Rows of 32-bit pixels follow each other without padding, so (3, 3) in a bitmap 20 wide
        // is element 3 * 20 + 3 = 63. The coordinates are not checked and must lie inside the
        // bitmap.
        const std::uint32_t pixel =
            static_cast<const std::uint32_t*>(bitmap.GetBits())[y * bitmap.GetSize().width + x];
        // Alpha is in the top byte: 0xFFF90006 gives 255, 249, 0, 6.
        return {int(pixel >> 24), int((pixel >> 16) & 255), int((pixel >> 8) & 255), int(pixel & 255)};
    }

    // Allows a difference of 2 per channel for rounding in the rasteriser, far less than the gap
    // between the colours compared here.
    static bool IsNear(const SPixel& pixel, const SPixel& expected)
    {
        return std::abs(pixel.alpha - expected.alpha) <= 2 && std::abs(pixel.red - expected.red) <= 2 &&
               std::abs(pixel.green - expected.green) <= 2 && std::abs(pixel.blue - expected.blue) <= 2;
    }

    std::string Messages() const
    {
        std::string text;
        for (const auto& entry : log.entries)
            text += std::to_string(entry.level) + " " + entry.text + "\n";
        return text;
    }
    int Errors() const
    {
        int count = 0;
        for (const auto& entry : log.entries)
            count += entry.level == Core::IMessageLog::ErrorLevel ? 1 : 0;
        return count;
    }
};

// Alpha 0 marks a pixel that no drawing reached.
constexpr SPixel kClear{0, 0, 0, 0};
constexpr SPixel kRed{255, 255, 0, 0};
constexpr SPixel kGreen{255, 0, 255, 0};

// Starting the path at the centre makes the fill a pie slice. Without it only the strip between
// chord and arc would be filled, and the pixel at (3, 3) would stay clear. The pixel at (9, 9) is
// about 12.7 from the centre, beyond the radius of 10.
constexpr const char* kQuarterArc =
    "Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext(); c.source.SetRGB(1,0,0); "
    "c.path.MoveTo(0,0); c.path.Arc(0,0,10,0,90); c.FillPath();";
// Colours are sampled at pixel centres. Pixel 0 is at 0.5 / 20 = 0.025, so red is 255 * 0.975,
// about 249, and blue about 6. Pixel 10 is at 0.525, which gives 121 and 134.
constexpr const char* kGradient =
    "Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext(); "
    "Ov::Graphics::GradientDrawPattern@ g = c.patterns.NewLinearGradient(0,0,20,0); "
    "g.AddColorStopRGB(0,1,0,0); g.AddColorStopRGB(1,0,0,1); g.SelectAsSource(); c.Paint();";

TEST_F(SkinCanvasScripts, RenderScriptsDrawIntoTheCanvasSurface)
{
    const struct
    {
        const char* name;
        const char* script;
        int x, y;
        SPixel expected;
    } cases[] = {
        {"quarter arc inside", kQuarterArc, 3, 3, kRed},
        {"quarter arc outside the radius", kQuarterArc, 9, 9, kClear},
        {"gradient start", kGradient, 0, 0, {255, 249, 0, 6}},
        {"gradient middle", kGradient, 10, 0, {255, 121, 0, 134}},
    };
    for (const auto& test : cases)
    {
        // The script sits in a single-quoted attribute, so it must not contain a single quote or a
        // raw "<".
        const auto canvases =
            LoadCanvases(std::string("<CANVAS width='20' height='20' render_script='") + test.script + "'/>");
        // Fatal, since the next line takes the first canvas.
        ASSERT_EQ(canvases.size(), 1U) << test.name << "\n" << Messages();
        const auto bitmap = Paint(*canvases[0]);
        const SPixel pixel = At(*bitmap, test.x, test.y);
        EXPECT_TRUE(IsNear(pixel, test.expected)) << test.name << ": " << pixel.alpha << " " << pixel.red
                                                  << " " << pixel.green << " " << pixel.blue << "\n"
                                                  << Messages();
        EXPECT_EQ(Errors(), 0) << test.name << "\n" << Messages();
    }
}

TEST_F(SkinCanvasScripts, ACanvasScriptThatNeverReturnsIsAbortedAndItsNextPaintDraws)
{
    // The counter lives in a SCRIPT element, outside the render script, so it survives between
    // paints. It is incremented before the loop is entered, so the aborted run still leaves it at
    // 1 and the second paint skips the loop.
    const auto canvases = LoadCanvases(
        "<SCRIPT script='int paints = 0;'/>"
        "<CANVAS width='20' height='20' render_script='Ov::Graphics::Context@ c = "
        "Ov::Graphics::GetCurrentContext(); c.source.SetRGB(0,1,0); if (paints++ == 0) while (true) {} "
        "c.Paint();'/>");
    ASSERT_EQ(canvases.size(), 1U) << Messages();
    // The first paint returns only because its run is aborted, before it
    // painted.
    SScriptLimits limits = AngelScriptEngine::Testing::TestLimits();
    // Long enough to enter the loop, short enough to keep the test quick.
    limits.runTime = std::chrono::milliseconds(50);
    SetScriptLimitsForTests(limits);
    const auto stuck = Paint(*canvases[0]);
    // The normal limits return before the second paint, so that one is not held to 50 ms.
    SetScriptLimitsForTests(AngelScriptEngine::Testing::TestLimits());
    EXPECT_TRUE(IsNear(At(*stuck, 5, 5), kClear));
    const auto next = Paint(*canvases[0]);
    EXPECT_TRUE(IsNear(At(*next, 5, 5), kGreen)) << Messages();
}
} // namespace
} // namespace Orvik::AngelScriptEngine::SkinCanvasTests
