/*
 * Loads skins whose background is a small two-colour picture, then checks pixels of the window's
 * snapshot, the root's size and where a right click is taken. The set-up writes the pictures into
 * the allowed folder. Show writes a skin file beside them, loads it at a scale, gives the widget a
 * window if it has none and takes the snapshot after pumping messages. Tests call Show several
 * times on one widget, so a load also has to replace the skin before it.
 */
#include "skin/ui/tests/HalvesPicture.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "foundation/core/ICommand.h"
#include "windowing/gdi/DeviceContext.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
constexpr wl::COLORREF kPictureGreen = wl::RGB(0, 255, 0);
constexpr wl::COLORREF kPictureBlue = wl::RGB(0, 0, 255);

struct CRunCount : Core::ICommand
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
        // 10 × 6 pictures: halves of 5 pixels.
        WriteHalvesPng(allowed.File("bg.png"), 10, 6, 0xFF00FF00u, 0xFF0000FFu);
        WriteHalvesPng(allowed.File("hit.png"), 10, 6, 0xFF00FF00u, 0xFF00FF00u);
        // hit.png is green throughout, so only this mask tells its halves apart: white on the
        // left, black on the right.
        WriteHalvesPng(allowed.File("hit_mouse_mask.png"), 10, 6, 0xFFFFFFFFu, 0xFF000000u);
    }

    // Loads a skin of the SKIN attributes alone, shows it and returns what
    // its window shows.
    wl::headless::Image Show(const std::string& attributes, double scale)
    {
        const std::string path = allowed.File("skin.xml");
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before the load reads it.
        std::ofstream(path) << "<SKIN " << attributes << "/>";
        EXPECT_TRUE(widget->LoadSkinFile(path.c_str(), scale)) << attributes;
        // A later call finds the native handle and reuses the window.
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
    // Drawn once, the picture covers x 0 to 9, so 12 and 30 stay black. Stretched over 40 pixels,
    // each half is 20 wide and blue starts at 20. Tiled every 10 pixels, 12 is pixel 2 of the
    // second tile and 37 is pixel 7 of the fourth. With both attributes, stretching wins.
    const Row rows[] = {
        {"background_image='bg.png' width='40' height='12'", {2, 7, 12, 30}, {kPictureGreen, kPictureBlue, 0, 0}},
        {"background_image='bg.png' width='40' height='12' stretch='true'", {2, 17, 22, 38},
         {kPictureGreen, kPictureGreen, kPictureBlue, kPictureBlue}},
        {"background_image='bg.png' width='40' height='12' repeat='true'", {2, 7, 12, 37},
         {kPictureGreen, kPictureBlue, kPictureGreen, kPictureBlue}},
        {"background_image='bg.png' width='40' height='12' repeat='true' stretch='true'", {2, 17, 22, 38},
         {kPictureGreen, kPictureGreen, kPictureBlue, kPictureBlue}},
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
    // The picture's 10 × 6 is scaled like a written size, giving 20 × 12 at scale 2. In the last
    // row the skin's own 30 × 20 takes precedence and becomes 60 × 40.
    const Row rows[] = {
        {"background_image='bg.png'", 1.0, {10, 6}},
        {"background_image='bg.png'", 2.0, {20, 12}},
        {"background_image='bg.png' width='30' height='20'", 2.0, {60, 40}},
    };
    for (const Row& row : rows)
    {
        const wl::headless::Image image = Show(row.attributes, row.scale);
        EXPECT_EQ(RootSize(), row.root) << row.attributes << " at " << row.scale;
        EXPECT_EQ(image.Pixel(1, 1), kPictureGreen) << row.attributes << " at " << row.scale;
        // The picture's right half, at the picture's own size.
        EXPECT_EQ(image.Pixel(static_cast<int>(9 * row.scale), 1), kPictureBlue) << row.attributes << " at " << row.scale;
    }
    // A missing picture leaves the colour, black by default.
    const wl::headless::Image image = Show("background_image='none.png' width='30' height='20'", 1.0);
    EXPECT_EQ(image.Pixel(3, 3), wl::RGB(0, 0, 0));
}

TEST_F(SkinBackgroundImageTest, TheMouseMaskShapesWhereTheBackgroundTakesTheMouse)
{
    CRunCount* action = new CRunCount();
    widget->SetDefaultRightClickAction(action, true);
    // Stretched to 40 pixels, the mask's halves are 20 wide: x 30 falls in the black half and x 10
    // in the white one.
    Show("background_image='hit.png' stretch='true' width='40' height='12'", 1.0);
    const auto rightClick = [this](int x)
    {
        wl::headless::MoveToClient(widget->GetNativeHandle(), {x, 6});
        // The move is handled before the button goes down, so the click acts on the new position.
        wl::headless::Pump();
        wl::headless::Button(1, true);
        wl::headless::Button(1, false);
        wl::headless::Pump();
        wl::headless::AdvanceClock(1000);
    };
    // The masked half is clicked first, while the count is still 0; the later 1 then belongs to
    // the left half alone.
    rightClick(30);
    EXPECT_EQ(action->runs, 0) << "the masked right half lets the click through";
    rightClick(10);
    EXPECT_EQ(action->runs, 1);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
