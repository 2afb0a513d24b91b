// A skin widget loaded into a real top-level window on an X server: the
// image the server shows is read back and checked for properties, never
// against a stored image; on failure it is kept as a PNG in the working
// folder.
#include "skin/ui/tests/x11/SkinWidgetX11Fixture.h"

#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"
#include "windowing/core/WindowTree.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::Testing::CBox;

// A PNG of the size in one colour (0xAARRGGBB).
void WritePng(const std::string& path, int width, int height, std::uint32_t argb)
{
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* const cr = cairo_create(surface);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

using SkinWidgetX11Test = SkinWidgetX11Fixture;

TEST_F(SkinWidgetX11Test, LoadedSkinShowsItsBackgroundInTheWindow)
{
    ASSERT_TRUE(widget->AttachToParent(root));
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN width=\"200\" height=\"100\" background_color=\"#FF0000\"/>", 1.0, false));
    EXPECT_TRUE(widget->IsLoaded());
    EXPECT_TRUE(PumpUntil([&] { return PixelOf(100, 50) == 0xFF0000; })) << std::hex << PixelOf(100, 50);
    EXPECT_NE(PixelOf(300, 200), 0xFF0000u) << "the skin is 200 x 100";
    EXPECT_TRUE(box.errors.empty());
}

// A row at (10, 10) holding a red widget and a column of a green and a blue
// one, and a yellow picture at (10, 60), on white; each box holds its colour alone, at scales 1 and 2, the
// second load replacing the first.
TEST_F(SkinWidgetX11Test, WidgetsLieWhereTheLayoutPutsThemAtEveryScale)
{
    TestSupport::CTempFolder folder;
    WritePng(folder.File("yellow.png"), 30, 20, 0xFFFFFF00u);
    System::CAllowedFolders folders;
    folders.AddReadFolder(folder.Path().c_str());
    widget->SetAllowedFolders(folders);
    const std::string skin =
        "<SKIN width=\"190\" height=\"140\" background_color=\"#FFFFFF\">"
        "<ROW h_position=\"10\" v_position=\"10\" spacing=\"10\">"
        "<WIDGET width=\"40\" height=\"35\" background_color=\"#FF0000\"/>"
        "<COLUMN spacing=\"5\"><WIDGET width=\"20\" height=\"20\" background_color=\"#00FF00\"/>"
        "<WIDGET width=\"30\" height=\"10\" background_color=\"#0000FF\"/></COLUMN></ROW>"
        "<IMAGE h_position=\"10\" v_position=\"60\" image=\"" +
        folder.File("yellow.png") + "\"/></SKIN>";
    struct CColoredBox
    {
        CBox box;
        std::uint32_t color;
    };
    const CColoredBox boxes[] = {
        {{"red widget", 10, 10, 40, 35}, 0xFF0000},
        {{"green widget", 65, 10, 20, 20}, 0x00FF00},
        {{"blue widget", 60, 35, 30, 10}, 0x0000FF},
        {{"gap between the column's widgets", 60, 30, 30, 5}, 0xFFFFFF},
        {{"background below the row", 0, 45, 190, 15}, 0xFFFFFF},
        {{"picture inside its edges", 11, 61, 28, 18}, 0xFFFF00},
        {{"background right of the picture", 40, 60, 150, 80}, 0xFFFFFF},
        {{"background below the picture", 0, 80, 40, 60}, 0xFFFFFF},
    };
    ASSERT_TRUE(widget->AttachToParent(root));
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), scale, false))
            << (box.errors.empty() ? "" : box.errors[0]);
        const auto full = [&](const CServerImage& image, const CColoredBox& colored)
        {
            return image.Count(colored.box, scale, colored.color, true) ==
                   colored.box.width * colored.box.height * scale * scale;
        };
        const bool drawn = PumpUntil(
            [&]
            {
                const CServerImage image = Snapshot();
                for (const CColoredBox& colored : boxes)
                    if (!full(image, colored))
                        return false;
                return true;
            });
        const CServerImage image = Snapshot();
        for (const CColoredBox& colored : boxes)
            EXPECT_TRUE(full(image, colored)) << colored.box.name;
        EXPECT_TRUE(drawn);
        KeepOnFailure(image, scale);
    }
    EXPECT_TRUE(box.errors.empty());
}
// A WINDOW of the skin is a second top-level window on the server that shows
// its content.
TEST_F(SkinWidgetX11Test, AShownWindowIsASecondTopLevelShowingItsContent)
{
    ASSERT_TRUE(widget->AttachToParent(root));
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN width=\"100\" height=\"50\" background_color=\"#FFFFFF\">"
                         "<WINDOW id=\"w\" visible=\"1\" borderless=\"true\" width=\"60\" height=\"40\" "
                         "background_color=\"#00FF00\"/></SKIN>",
                         1.0, false))
        << (box.errors.empty() ? "" : box.errors[0]);
    wl::HWND window = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (wl::HWND candidate = wl::GetWindow(root, wl::GW_HWNDFIRST); candidate != nullptr;
                 candidate = wl::GetWindow(candidate, wl::GW_HWNDNEXT))
                if (candidate != root && wl::GetParent(candidate) == root && wl::IsWindowVisible(candidate) &&
                    wl::GetWindow(candidate, wl::GW_CHILD) != nullptr)
                    window = candidate;
            return window != nullptr && wl::IsWindowVisible(window) && wl::GetNativeWindowId(window) != 0;
        }));
    const unsigned long id = wl::GetNativeWindowId(window);
    EXPECT_NE(id, native);
    const CBox content{"window content", 0, 0, 60, 40};
    const auto green = [&]
    { return CServerImage(m_display, id).Count(content, 1, 0x00FF00, true) == 60 * 40; };
    EXPECT_TRUE(PumpUntil(green));
    const CServerImage image(m_display, id);
    EXPECT_EQ(image.width, 60);
    EXPECT_EQ(image.height, 40);
    KeepOnFailure(image, 1);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
