/*
 * Runs render scripts against the "Ov::Graphics" script API and checks the pixels, texts and log
 * entries they leave. Paint compiles a code text, runs it as a canvas's command and returns the
 * bitmap it drew into, while Script evaluates code outside a canvas, where there is no current
 * context. Both send their text through Qualified first, so the scripts can use bare names. Script
 * globals built in SetUp carry handles from one run to the next, which is how results leave a
 * render script and how use after the canvas has ended is tested.
 */
#include "scripting/engine/api/GraphicsScriptAPI.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "skin/ui/CScriptCanvasGraphics.h"
#include "skin/ui/CurrentDrawSurface.h"
#include "testsupport/CTempFolder.h"
#include "windowing/core/Layer.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::EBinding;

// A skin's render script as the canvas runs it.
class CScriptCommand : public Core::ICommand
{
public:
    // Takes ownership of the script, which is freed together with the command.
    explicit CScriptCommand(IASScript* script) : m_script(script) {}
    // The result of the run is dropped, so a script that fails shows only in the log and in the
    // missing pixels.
    void Execute() override { m_script->Run(nullptr); }

private:
    std::unique_ptr<IASScript> m_script;
};

// The code with the graphics namespace's names qualified (not members, not
// inside strings): scripts read as render scripts written for the API.
std::string Qualified(const std::string& code)
{
    // A test script that uses another name of the namespace bare needs it added here; otherwise
    // the name stays as written and is looked up without the namespace. Names written out in full
    // need no entry.
    static const std::set<std::string> names = {
        "Bitmap",        "Context",         "DrawPath",          "DrawPattern",  "GradientDrawPattern",
        "XYCoordinates", "Rectangle",       "GetCurrentContext", "CreateBitmap", "LoadImageFile",
        "SaveImageFile", "kTextBoundaries", "kExtendPad",        "kFilterBest",  "k8Bits",
        "EPixelFormat",  "keptContext",     "keptSettings",      "keptPath",     "keptSource",
        "keptTransform", "keptFont",        "keptPatterns",      "keptPattern",  "keptGradient",
        "keptBitmap"};
    std::string result;
    // Flips at each quote without regard to backslashes, so the scripts passed in must not contain
    // escaped quotes.
    bool inString = false;
    for (std::size_t i = 0; i < code.size();)
    {
        const char c = code[i];
        if (c == '"')
        {
            inString = !inString;
        }
        if (inString || !(std::isalpha(static_cast<unsigned char>(c)) || c == '_'))
        {
            result += c;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < code.size() && (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_'))
        {
            ++end;
        }
        const std::string word = code.substr(i, end - i);
        // Looks back over blanks and line ends to the last character written. After '.' or ':' the
        // word is a member or already qualified and stays as it is: "c.path.Rectangle(0,0,4,4)" is
        // unchanged, while "Rectangle box" becomes "Ov::Graphics::Rectangle box".
        const std::size_t before = result.find_last_not_of(" \n");
        const bool member = before != std::string::npos && (result[before] == '.' || result[before] == ':');
        result += (!member && names.count(word) != 0 ? "Ov::Graphics::" : "") + word;
        i = end;
    }
    return result;
}

// Channels from 0 to 255. Colours are premultiplied by alpha, as the bitmap stores them: blue
// painted through a half-transparent mask is expected as 128, 0, 0, 128, not with a blue of 255.
struct SPixel
{
    int alpha, red, green, blue;
};

// Globals that scripts keep handles in beyond their run.
constexpr const char* kKept = R"(
namespace Ov { namespace Graphics {
Context@ keptContext;
DrawSettings@ keptSettings;
DrawPath@ keptPath;
DrawPatternSelect@ keptSource;
DrawTransform@ keptTransform;
DrawFont@ keptFont;
DrawPatternFactory@ keptPatterns;
DrawPattern@ keptPattern;
GradientDrawPattern@ keptGradient;
Bitmap@ keptBitmap;
} }
)";

// The headless layer and an engine with "Ov::Graphics"; scripts compile in
// that namespace. Paint runs code as a canvas's render script into a cleared
// 32-bit bitmap.
class GraphicsScriptAPI : public Testing::CScriptTest
{
protected:
    void SetUp() override
    {
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
        CScriptTest::SetUp();
        ForceGenericBindingForTests(GetParam() == EBinding::Generic);
        ASSERT_TRUE(engine.UseAPI("Ov::Graphics"));
        ForceGenericBindingForTests(false);
        // Has to follow UseAPI, which registers the types these globals are declared with. The
        // tests' own code is compiled later and can then name them.
        ASSERT_TRUE(Build(kKept)) << log.All();
        System::CAllowedFolders folders;
        // A write folder serves for reading too: the round-trip test loads the image it has saved
        // here.
        folders.AddWriteFolder(root.File("").c_str());
        engine.SetAllowedFolders(folders);
    }

    void TearDown() override
    {
        // Resetting the engine first drops the handles still held in the script globals while the
        // layer exists.
        engine.Reset();
        SetScriptLimitsForTests(Testing::TestLimits());
        wl::ReleaseLayer();
    }

    std::unique_ptr<Graphics::CDIBBitmap> Paint(const std::string& code, int width, int height,
                                                double scale = 1)
    {
        // The depth must stay 32, because At reads the pixels as whole 32-bit words.
        auto bitmap = std::make_unique<Graphics::CDIBBitmap>(Core::C2DSize(width, height), 32);
        IASScript* script = engine.CompileFunction(Qualified(code).c_str(), nullptr, "canvas", 1);
        EXPECT_NE(script, nullptr) << code << "\n" << log.All();
        // The failure is already recorded, and the blank bitmap lets callers go on reading pixels
        // without a null check.
        if (script == nullptr)
        {
            return bitmap;
        }
        CScriptCommand command(script);
        AppEngine::CScriptCanvasGraphics canvas(&command, false);
        canvas.SetScale(scale);
        // The surface lasts only for this call, while handles stored in script globals live on.
        // The test of kept handles relies on that difference.
        const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap->CreateDrawSurface());
        canvas.Draw(*surface);
        return bitmap;
    }

    std::string Script(const std::string& code) { return Evaluate(Qualified(code).c_str()); }

    static SPixel At(const Graphics::IBitmap& bitmap, int x, int y)
    {
        // Takes the rows as packed, width words each, and checks no bounds: pixel (3, 2) of a
        // bitmap 20 wide is word 2 * 20 + 3 = 43.
        const std::uint32_t pixel =
            static_cast<const std::uint32_t*>(bitmap.GetBits())[y * bitmap.GetSize().width + x];
        return {int(pixel >> 24), int((pixel >> 16) & 255), int((pixel >> 8) & 255), int(pixel & 255)};
    }

    // The tolerance leaves room for rounding in blending and counts inclusively: with 2, a channel
    // of 253 matches 255 and 252 does not.
    static bool IsNear(const SPixel& pixel, const SPixel& expected, int tolerance = 2)
    {
        return std::abs(pixel.alpha - expected.alpha) <= tolerance &&
               std::abs(pixel.red - expected.red) <= tolerance &&
               std::abs(pixel.green - expected.green) <= tolerance &&
               std::abs(pixel.blue - expected.blue) <= tolerance;
    }

    TestSupport::CTempFolder root;
};

constexpr SPixel kClear{0, 0, 0, 0};
constexpr SPixel kRed{255, 255, 0, 0};
constexpr SPixel kGreen{255, 0, 255, 0};
constexpr SPixel kBlue{255, 0, 0, 255};

TEST_P(GraphicsScriptAPI, CanvasScriptsDrawWithDegreesStopsBitmapsAndMasks)
{
    // Each row paints into a fresh 20 x 20 bitmap and looks at one pixel; several come in pairs,
    // one inside the shape and one outside. Pixel (3, 3) is about 5 from the arc's centre and
    // within its radius of 10, (9, 9) is about 13 away. A quarter turn maps (x, y) to (-y, x), so
    // the rectangle from (2, -8) to (4, -6) lands on x 6 to 8 and y 2 to 4, which holds (7, 3).
    const struct
    {
        const char* name;
        const char* code;
        int x, y;
        // Gradient colours are worked out at pixel centres. Column 0 lies at 0.5 of 20, or 0.025,
        // giving red 255 * 0.975 = 249 and blue 6; column 10 lies at 0.525, giving red 121 and
        // blue 134.
        SPixel expected;
    } cases[] = {
        {"quarter arc inside",
         "Context@ c = GetCurrentContext(); c.source.SetRGB(1,0,0); c.path.MoveTo(0,0); "
         "c.path.Arc(0,0,10,0,90); "
         "c.FillPath();",
         3, 3, kRed},
        {"quarter arc outside the radius",
         "Context@ c = GetCurrentContext(); c.source.SetRGB(1,0,0); c.path.MoveTo(0,0); "
         "c.path.Arc(0,0,10,0,90); "
         "c.FillPath();",
         9, 9, kClear},
        {"rotated a quarter turn",
         "Context@ c = GetCurrentContext(); c.source.SetRGB(0,0,1); c.transform.Rotate(90); "
         "c.path.Rectangle(2,-8,2,2); c.FillPath();",
         7, 3, kBlue},
        {"rotated, not drawn unrotated",
         "Context@ c = GetCurrentContext(); c.source.SetRGB(0,0,1); c.transform.Rotate(90); "
         "c.path.Rectangle(2,-8,2,2); c.FillPath();",
         3, 7, kClear},
        {"gradient start",
         "Context@ c = GetCurrentContext(); GradientDrawPattern@ g = c.patterns.NewLinearGradient(0,0,20,0); "
         "g.AddColorStopRGB(0,1,0,0); g.AddColorStopRGB(1,0,0,1); g.SelectAsSource(); c.Paint();",
         0,
         0,
         {255, 249, 0, 6}},
        {"gradient middle",
         "Context@ c = GetCurrentContext(); GradientDrawPattern@ g = c.patterns.NewLinearGradient(0,0,20,0); "
         "g.AddColorStopRGB(0,1,0,0); g.AddColorStopRGBA(1,0,0,1,1); g.SelectAsSource(); c.Paint();",
         10,
         0,
         {255, 121, 0, 134}},
        {"bitmap source at the origin",
         "Bitmap@ b = CreateBitmap(2,2); Context@ bc = b.BuildContext(); bc.source.SetRGB(0,1,0); "
         "bc.Paint(); "
         "@bc = null; Context@ c = GetCurrentContext(); c.source.SetBitmap(b); c.Paint();",
         1, 1, kGreen},
        {"bitmap source not repeated",
         "Bitmap@ b = CreateBitmap(2,2); Context@ bc = b.BuildContext(); bc.source.SetRGB(0,1,0); "
         "bc.Paint(); "
         "@bc = null; Context@ c = GetCurrentContext(); c.source.SetBitmap(b); c.Paint();",
         3, 3, kClear},
        {"mask painting",
         "Context@ c = GetCurrentContext(); c.source.SetRGB(0,0,1); c.mask.SetRGBA(0,0,0,0.5); "
         "c.PaintWithMask();",
         5,
         5,
         {128, 0, 0, 128}},
        {"pattern made by the factory",
         "Context@ c = GetCurrentContext(); DrawPattern@ p = c.patterns.NewRGBA(1,0,0,1); "
         "p.SelectAsSource(); "
         "c.path.Rectangle(0,0,4,4); c.FillPath(); c.StrokePath();",
         1, 1, kRed},
        {"canvas scale",
         "Context@ c = GetCurrentContext(); c.source.SetRGB(1,0,0); c.path.Rectangle(4,4,1,1); c.FillPath();",
         9, 9, kRed},
    };
    for (const auto& test : cases)
    {
        // The scale hangs on the row's name, so renaming that row would run it at 1. At 2, the
        // unit square at (4, 4) covers 8 to 10 in both directions and reaches pixel (9, 9).
        const double scale = std::string(test.name) == "canvas scale" ? 2.0 : 1.0;
        const auto bitmap = Paint(test.code, 20, 20, scale);
        const SPixel pixel = At(*bitmap, test.x, test.y);
        EXPECT_TRUE(IsNear(pixel, test.expected)) << test.name << ": " << pixel.alpha << " " << pixel.red
                                                  << " " << pixel.green << " " << pixel.blue << "\n"
                                                  << log.All();
    }
}

TEST_P(GraphicsScriptAPI, TextSizeIsTheLineHeightOrTheInkHeight)
{
    // Paint hands back only pixels, so the script stores its verdict as the width of a kept
    // bitmap: 1 when all comparisons hold, 2 when one does not. Without the flag, "x" and "Ay"
    // must be equally high; with kTextBoundaries, the height is that of the ink and the box starts
    // above the baseline. A bitmap from CreateBitmap stays usable after the canvas has ended, so
    // the next run can read it.
    const auto bitmap = Paint(R"(
        Context@ c = GetCurrentContext();
        c.font.SelectFontFace("DejaVu Sans");
        c.font.SetFontSize(20);
        XYCoordinates line = c.font.GetTextSize("x");
        XYCoordinates tall = c.font.GetTextSize("Ay");
        XYCoordinates ink = c.font.GetTextSize("x", kTextBoundaries);
        Rectangle box = c.font.GetTextExtents("x", kTextBoundaries);
        @keptBitmap = CreateBitmap(line.y == tall.y && ink.y < line.y && ink.y > 5 && box.size.y == ink.y &&
                                  box.origin.y < 0 ? 1 : 2, 1);
    )",
                              4, 4);
    EXPECT_EQ(Script("return formatInt(keptBitmap.width);"), "1") << log.All();
}

TEST_P(GraphicsScriptAPI, BitmapsAreBoundedAndEmptyOnesGiveNoContext)
{
    // A side may be 16384 at most. 8192 x 8193 has both sides in range but is refused for its
    // area, one row above the 8192 x 8192 used in the last bitmap test. A zero or negative side
    // gives an empty 0 x 0 bitmap rather than null, and that bitmap has no context. The row with a
    // cast format number asks only that the script ends normally, with or without a context.
    const struct
    {
        const char* code;
        const char* result;
    } cases[] = {
        {"return CreateBitmap(16385, 1) is null ? \"null\" : \"bitmap\";", "null"},
        {"return CreateBitmap(1, 16385) is null ? \"null\" : \"bitmap\";", "null"},
        {"return CreateBitmap(8192, 8193) is null ? \"null\" : \"bitmap\";", "null"},
        {"Bitmap@ b = CreateBitmap(16384, 2, k8Bits); return \"\" + b.width + \"x\" + b.height;", "16384x2"},
        {"Bitmap@ b = CreateBitmap(0, 10); return \"\" + b.width + \"x\" + b.height + (b.BuildContext() is "
         "null);",
         "0x0true"},
        {"return GetCurrentContext() is null ? \"null\" : \"context\";", "null"},
        {"Bitmap@ b = CreateBitmap(-5, 3); return \"\" + b.width + \"x\" + b.height + (b.BuildContext() is "
         "null);",
         "0x0true"},
        {"Bitmap@ b = CreateBitmap(4, 4, EPixelFormat(7)); Context@ c = b.BuildContext(); if (c !is null) "
         "c.Paint(); "
         "return \"drawn\";",
         "drawn"},
    };
    for (const auto& [code, result] : cases)
    {
        EXPECT_EQ(Script(code), result) << code << "\n" << log.All();
    }
}

// What comes from a context must keep the context and its bitmap alive by itself. In the third
// script the pattern is the last handle left when it is selected as the source.
TEST_P(GraphicsScriptAPI, ObjectsKeepWhatTheyDrawThrough)
{
    // Each drops the handle of what another object needs first.
    for (const char* code : {
             "Bitmap@ b = CreateBitmap(4,4); Context@ c = b.BuildContext(); @b = null; "
             "c.source.SetRGB(1,0,0); "
             "c.Paint(); return \"\";",
             "Bitmap@ b = CreateBitmap(4,4); DrawPath@ p = b.BuildContext().path; @b = null; "
             "p.Rectangle(0,0,1,1); "
             "return \"\";",
             "Bitmap@ b = CreateBitmap(4,4); Context@ c = b.BuildContext(); DrawPattern@ p = "
             "c.patterns.NewRGB(1,0,0); "
             "@c = null; @b = null; p.SelectAsSource(); p.SetExtend(kExtendPad); p.SetFilter(kFilterBest); "
             "return \"\";",
             "Bitmap@ b = CreateBitmap(4,4); GradientDrawPattern@ g = "
             "b.BuildContext().patterns.NewRadialGradient(1,1,0,"
             "1,1,3); @b = null; g.AddColorStopRGBA(0,1,1,1,1); g.SelectAsMask(); return \"\";",
         })
    {
        EXPECT_EQ(Script(code), "") << code << "\n" << log.All();
    }
    EXPECT_EQ(log.Count(Testing::kError), 0) << log.All();
}

TEST_P(GraphicsScriptAPI, EveryDeclarationRuns)
{
    const auto bitmap = Paint(R"(
        Context@ c = GetCurrentContext();
        c.settings.lineWidth = 2;
        c.settings.blendMode = Ov::Graphics::kDrawOpAdd;
        c.SaveState();
        c.path.MoveTo(1, 1); c.path.RelMoveTo(1, 0); c.path.LineTo(5, 5); c.path.RelLineTo(1, 1);
        c.path.CurveTo(1, 2, 3, 4, 5, 6); c.path.RelCurveTo(1, 2, 3, 4, 5, 6); c.path.NewSubPath();
        c.path.ArcNegative(5, 5, 3, 90, 0); c.path.Close(); c.path.Text("a"); c.ClipWithPath(); c.path.Clear();
        c.transform.Translate(1, 1); c.transform.Scale(2, 2);
        c.source.SetRGBA(0, 0, 1, 0.5); c.patterns.NewRGBA(1, 1, 1, 1).SetExtend(Ov::Graphics::kExtendRepeat);
        c.font.SelectFontFace("DejaVu Sans", Ov::Graphics::kFontSlantItalic, Ov::Graphics::kFontWeightBold);
        c.WriteText("a");
        c.RestoreState();
        c.source.SetRGB(0, 0, 1);
        c.PaintWithAlpha(1);
    )",
                              4, 4);
    // RestoreState has to undo the clip, transform and source set after SaveState, so that the
    // last paint covers the whole bitmap in blue, this pixel included.
    EXPECT_TRUE(IsNear(At(*bitmap, 3, 3), kBlue)) << log.All();
    EXPECT_EQ(log.Count(Testing::kError), 0) << log.All();
}

TEST_P(GraphicsScriptAPI, BitmapsRoundTripThroughFilesInTheAllowedFolders)
{
    const std::string inside = root.File("drawn.png");
    const std::string code =
        "Bitmap@ b = CreateBitmap(3,2); Context@ c = b.BuildContext(); c.source.SetRGB(0,0,1); "
        "c.Paint(); bool saved = SaveImageFile(b, \"" +
        inside + "\"); bool refused = !SaveImageFile(b, \"/tmp/../" + inside.substr(1) +
        ".outside/x.png\"); Bitmap@ l = LoadImageFile(\"" + inside +
        "\"); return \"\" + saved + refused + l.width + l.height + (LoadImageFile(\"/etc/hostname\") is "
        "null);";
    // The parts are: saved, the second save refused, width 3, height 2, and null for a file
    // outside the allowed folder.
    EXPECT_EQ(Script(code.c_str()), "truetrue32true") << log.All();
}

TEST_P(GraphicsScriptAPI, HandlesKeptBeyondTheRenderScriptRaiseAndDrawNothing)
{
    const auto first = Paint(R"(
        @keptContext = GetCurrentContext();
        @keptSettings = keptContext.settings;
        @keptPath = keptContext.path;
        @keptSource = keptContext.source;
        @keptTransform = keptContext.transform;
        @keptFont = keptContext.font;
        @keptPatterns = keptContext.patterns;
        @keptPattern = keptContext.patterns.NewRGB(1,0,0);
        @keptGradient = keptContext.patterns.NewLinearGradient(0,0,1,0);
        GetCurrentContext().source.SetRGB(0,1,0);
        GetCurrentContext().Paint();
    )",
                             4, 4);
    EXPECT_TRUE(IsNear(At(*first, 1, 1), kGreen)) << log.All();
    // One use or more of each object kept above except the bitmap, which none of the scripts here
    // sets.
    const char* late[] = {
        "keptContext.Paint();",          "keptContext.WriteText(\"x\");",
        "keptSettings.lineWidth = 3;",   "keptPath.Rectangle(0,0,4,4);",
        "keptSource.SetRGB(1,0,0);",     "keptTransform.Rotate(90);",
        "keptFont.SetFontSize(3);",      "keptPatterns.NewRGB(1,0,0);",
        "keptPattern.SelectAsSource();", "keptGradient.AddColorStopRGB(0,1,0,0);",
    };
    for (const char* use : late)
    {
        // After the script, and inside the next canvas's own run.
        log.Clear();
        EXPECT_EQ(Script((std::string(use) + " return \"done\";").c_str()), "<failed>") << use;
        EXPECT_EQ(log.Count(Testing::kError, "Dead object access"), 1) << use << "\n" << log.All();
        log.Clear();
        // A running canvas must not bring the old handles back to life. The first statement raises
        // and ends the script, so keptContext.Paint() behind it is not reached: hence exactly one
        // error and a pixel that stays clear.
        const auto next = Paint(std::string(use) + " keptContext.Paint();", 4, 4);
        EXPECT_TRUE(IsNear(At(*next, 1, 1), kClear)) << use;
        EXPECT_EQ(log.Count(Testing::kError, "Dead object access"), 1) << use << "\n" << log.All();
    }
}

TEST_P(GraphicsScriptAPI, ACanvasScriptThatNeverReturnsIsAbortedAndTheNextPaintDraws)
{
    SScriptLimits limits = Testing::TestLimits();
    limits.runTime = std::chrono::milliseconds(50);
    SetScriptLimitsForTests(limits);
    const auto stuck =
        Paint("GetCurrentContext().source.SetRGB(1,0,0); GetCurrentContext().Paint(); while (true) {}", 4, 4);
    // Put back before the next paint, which must succeed under the usual limits.
    SetScriptLimitsForTests(Testing::TestLimits());
    EXPECT_GE(log.Count(Testing::kError, "ran longer than 50 ms"), 1) << log.All();
    // The surface of the aborted paint is destroyed by now. Were it still the current one, later
    // scripts would get a context that draws into freed memory.
    EXPECT_EQ(AppEngine::GetCurrentDrawSurface(), nullptr);
    const auto next = Paint("GetCurrentContext().source.SetRGB(0,1,0); GetCurrentContext().Paint();", 4, 4);
    EXPECT_TRUE(IsNear(At(*next, 2, 2), kGreen)) << log.All();
}

TEST_P(GraphicsScriptAPI, TheLiveBitmapsOfAnEngineShareOnePixelBound)
{
    // Two of these reach the bound; the third is refused until one goes.
    const std::string make = "CreateBitmap(8192, 8192, k8Bits)";
    // One 8192 x 8192 bitmap has 67,108,864 pixels and two have 134,217,728, so i = 0 and i = 1
    // succeed and i = 2 is refused. The array is local, so its bitmaps must be gone when the next
    // script starts.
    EXPECT_EQ(Script("array<Bitmap@> kept; for (int i = 0; i < 3; i++) { Bitmap@ b = " + make +
                     "; if (b is null) return \"refused \" + i; kept.insertLast(b); } return \"all\";"),
              "refused 2");
    // The bitmap in the global counts along with the local ones: it and b fill the bound, and c is
    // refused.
    EXPECT_EQ(Script("@keptBitmap = " + make + "; Bitmap@ b = " + make + "; Bitmap@ c = " + make +
                     "; return c is null ? \"refused\" : \"made\";"),
              "refused");
    // Dropping the global's bitmap frees its share at once, within the same run, so b and c both
    // fit.
    EXPECT_EQ(Script("@keptBitmap = null; Bitmap@ b = " + make + "; Bitmap@ c = " + make +
                     "; return c is null ? \"refused\" : \"made\";"),
              "made");
}

TEST_P(GraphicsScriptAPI, GradientsAreNoPatterns)
{
    EXPECT_EQ(engine.CompileFunction(
                  "DrawPattern@ p = CreateBitmap(1,1).BuildContext().patterns.NewLinearGradient(0,0,1,1);",
                  nullptr, "t", 1),
              nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bindings, GraphicsScriptAPI, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
