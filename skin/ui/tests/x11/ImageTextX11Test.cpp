// An IMAGE showing an SVG picture of text, in a skin widget in a real
// top-level window: the server's image is read back and the dark pixels of
// the text counted where the layout puts the picture.
#include "skin/ui/tests/x11/SkinWidgetX11Fixture.h"

#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::Testing::CBox;

using ImageTextX11Test = SkinWidgetX11Fixture;

TEST_F(ImageTextX11Test, TextOfAnSvgPictureLiesInsideTheImagesBoxAtEveryScale)
{
    TestSupport::CTempFolder folder;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadSkin needs it.
    std::ofstream(folder.File("word.svg"))
        << "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='40'>"
           "<rect width='120' height='40' fill='#FFFFFF'/>"
           "<text x='10' y='30' font-family='sans-serif' font-size='24' fill='#000000'>Hall</text></svg>";
    System::CAllowedFolders folders;
    folders.AddReadFolder(folder.Path().c_str());
    widget->SetAllowedFolders(folders);
    const std::string skin = "<SKIN width='200' height='100' background_color='#00FF00'>"
                             "<IMAGE h_position='30' v_position='20' image='" +
                             folder.File("word.svg") + "'/></SKIN>";
    // The IMAGE gives no size, so the expected box is its position plus the SVG's own 120 x 40.
    const CBox picture{"picture", 30, 20, 120, 40};
    // Starts one unit inside the picture's edges and covers x 31 to 38; the text starts at 30 + 10
    // = 40, so this strip stays white.
    const CBox margin{"picture's left margin", 31, 21, 8, 38};
    const CBox above{"background above the picture", 0, 0, 200, 20};
    const CBox below{"background below the picture", 0, 60, 200, 40};
    ASSERT_TRUE(widget->AttachToParent(root));
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), scale, false))
            << (box.errors.empty() ? "" : box.errors[0]);
        // Pixels per layout unit: the threshold of 40 dark pixels becomes 160 at scale 2.
        const int area = scale * scale;
        const auto shown = [&](const CServerImage& image)
        {
            return image.CountDark(picture, scale) > 40 * area &&
                   image.Count(margin, scale, 0xFFFFFF, true) == margin.width * margin.height * area;
        };
        const bool drawn = PumpUntil([&] { return shown(Snapshot()); });
        // Taken anew after the wait, so that the checks below and the kept PNG share one image
        // even when the wait timed out.
        const CServerImage image = Snapshot();
        EXPECT_TRUE(drawn);
        EXPECT_GT(image.CountDark(picture, scale), 40 * area) << "the text is drawn";
        // At scale 1 the limit is 120 * 40 / 3 = 1600 pixels, while a solid dark box would give
        // 4800.
        EXPECT_LT(image.CountDark(picture, scale), picture.width * picture.height * area / 3)
            << "the text, not a filled box";
        EXPECT_EQ(image.Count(margin, scale, 0xFFFFFF, true), margin.width * margin.height * area);
        for (const CBox& outside : {above, below})
            EXPECT_EQ(image.Count(outside, scale, 0x00FF00, true), outside.width * outside.height * area)
                << outside.name;
        // HasFailure covers the whole test, so a failed check at scale 1 also keeps the image of
        // scale 2.
        KeepOnFailure(image, scale);
    }
}
} // namespace
} // namespace Orvik::AppEngine::Testing
