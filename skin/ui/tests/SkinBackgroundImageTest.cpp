#include "skin/ui/tests/SkinWidgetFixture.h"

#include "foundation/core/ICommand.h"
#include "windowing/gdi/DeviceContext.h"

#include <cairo.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
constexpr wl::COLORREF kGreen = wl::RGB(0, 255, 0);
constexpr wl::COLORREF kBlue = wl::RGB(0, 0, 255);

// A 10 × 6 PNG whose left half (x < 5) is one colour and right half another
// (0xAARRGGBB), written with cairo.
void WriteHalves(const std::string& path, std::uint32_t left, std::uint32_t right)
{
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 6);
    cairo_t* const cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    int x = 0;
    for (const std::uint32_t argb : {left, right})
    {
        cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                              (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
        cairo_rectangle(cr, x, 0, 5, 6);
        cairo_fill(cr);
        x += 5;
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

struct CCount : Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

// A skin widget in a window on the headless back-end, whose skin shows a
// green-and-blue picture from the folder it may read.
class SkinBackgroundImageTest : public SkinFilesTest
{
protected:
    void SetUp() override
    {
        SkinFilesTest::SetUp();
        WriteHalves(allowed.File("bg.png"), 0xFF00FF00u, 0xFF0000FFu);
        WriteHalves(allowed.File("hit.png"), 0xFF00FF00u, 0xFF00FF00u);
        WriteHalves(allowed.File("hit_mouse_mask.png"), 0xFFFFFFFFu, 0xFF000000u);
    }

    // Loads a skin of the SKIN attributes alone, shows it and returns what
    // its window shows.
    wl::headless::Image Show(const std::string& attributes, double scale)
    {
        const std::string path = allowed.File("skin.xml");
        std::ofstream(path) << "<SKIN " << attributes << "/>";
        EXPECT_TRUE(widget->LoadSkinFile(path.c_str(), scale)) << attributes;
        if (widget->GetNativeHandle() == nullptr)
            Attach();
        wl::headless::Pump();
        return wl::headless::Snapshot(widget->GetNativeHandle());
    }

    Core::C2DSize RootSize() { return widget->GetLightWidget()->GetSize(); }
};

TEST_F(SkinBackgroundImageTest, TheWindowShowsThePictureOnceStretchedOrTiled)
{
    struct Row
    {
        const char* attributes;
        // Points of the first row of pixels and the colours shown there.
        int x[4];
        wl::COLORREF colour[4];
    };
    const Row rows[] = {
        {"background_image='bg.png' width='40' height='12'", {2, 7, 12, 30}, {kGreen, kBlue, 0, 0}},
        {"background_image='bg.png' width='40' height='12' stretch='true'", {2, 17, 22, 38},
         {kGreen, kGreen, kBlue, kBlue}},
        {"background_image='bg.png' width='40' height='12' repeat='true'", {2, 7, 12, 37},
         {kGreen, kBlue, kGreen, kBlue}},
        {"background_image='bg.png' width='40' height='12' repeat='true' stretch='true'", {2, 17, 22, 38},
         {kGreen, kGreen, kBlue, kBlue}},
    };
    for (const Row& row : rows)
    {
        const wl::headless::Image image = Show(row.attributes, 1.0);
        ASSERT_EQ(image.Width(), 40) << row.attributes;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(image.Pixel(row.x[i], 3), row.colour[i]) << row.attributes << " at " << row.x[i];
    }
    EXPECT_TRUE(box.errors.empty());
}

TEST_F(SkinBackgroundImageTest, TheRootTakesThePicturesSizeWhenTheSkinGivesNone)
{
    struct Row
    {
        const char* attributes;
        double scale;
        Core::C2DSize root;
    };
    const Row rows[] = {
        {"background_image='bg.png'", 1.0, {10, 6}},
        {"background_image='bg.png'", 2.0, {20, 12}},
        {"background_image='bg.png' width='30' height='20'", 2.0, {60, 40}},
    };
    for (const Row& row : rows)
    {
        const wl::headless::Image image = Show(row.attributes, row.scale);
        EXPECT_EQ(RootSize(), row.root) << row.attributes << " at " << row.scale;
        EXPECT_EQ(image.Pixel(1, 1), kGreen) << row.attributes << " at " << row.scale;
        // The picture's right half, at the picture's own size.
        EXPECT_EQ(image.Pixel(static_cast<int>(9 * row.scale), 1), kBlue) << row.attributes << " at " << row.scale;
    }
    // A missing picture leaves the colour, black by default.
    const wl::headless::Image image = Show("background_image='none.png' width='30' height='20'", 1.0);
    EXPECT_EQ(image.Pixel(3, 3), wl::RGB(0, 0, 0));
}

TEST_F(SkinBackgroundImageTest, TheMouseMaskShapesWhereTheBackgroundTakesTheMouse)
{
    CCount* action = new CCount();
    widget->SetDefaultRightClickAction(action, true);
    Show("background_image='hit.png' stretch='true' width='40' height='12'", 1.0);
    const auto rightClick = [this](int x)
    {
        wl::headless::MoveToClient(widget->GetNativeHandle(), {x, 6});
        wl::headless::Pump();
        wl::headless::Button(1, true);
        wl::headless::Button(1, false);
        wl::headless::Pump();
        wl::headless::AdvanceClock(1000);
    };
    rightClick(30);
    EXPECT_EQ(action->runs, 0) << "the masked right half lets the click through";
    rightClick(10);
    EXPECT_EQ(action->runs, 1);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
