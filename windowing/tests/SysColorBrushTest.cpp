/*
 * Covers brushes for system colours, both as handles from GetSysColorBrush and as the
 * colour-plus-one values a window class may carry. The first test checks handle identity and
 * paints into a memory bitmap; the second registers classes and compares the erased window with
 * the colour table.
 */
#include "windowing/core/SysColors.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/tests/PaintTestFixture.h"

#include <cstdint>

namespace wl::testing
{
namespace
{
using SysColorBrushes = PaintTest;

TEST_F(SysColorBrushes, OneSharedUndeletableBrushPerSystemColour)
{
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    EXPECT_NE(GetSysColorBrush(COLOR_WINDOW), face);
    // Valid indexes run from 0 to 30, so the values just outside both ends give null.
    EXPECT_EQ(GetSysColorBrush(-1), nullptr);
    EXPECT_EQ(GetSysColorBrush(31), nullptr);
    // Deleting the shared brush must have no effect: the same handle comes back, and the fill
    // below still works with it.
    DeleteObject(ToObject(face));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
    const HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, ToObject(bitmap));
    const RECT all{0, 0, 4, 4};
    EXPECT_EQ(FillRect(hdc, &all, face), 1);
    EXPECT_EQ(GetPixel(hdc, 1, 1), GetSysColor(COLOR_BTNFACE));
    // The DC goes first because the bitmap is still selected into it.
    DeleteDC(hdc);
    DeleteObject(ToObject(bitmap));
}

TEST_F(SysColorBrushes, ClassBrushesGivenAsColourPlusOneEraseInThatColour)
{
    const struct
    {
        const char* name;
        HBRUSH brush;
        // The 1 is added because colour index 0 would otherwise look like a null brush, which
        // means no background.
        int colour;
    } cases[] = {{"Index", reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_INFOBK + 1}), COLOR_INFOBK},
                 {"Brush", GetSysColorBrush(COLOR_HIGHLIGHT), COLOR_HIGHLIGHT}};
    for (const auto& test : cases)
    {
        // A class name can be registered once, so each row makes its own, such as SysBrushedIndex.
        const std::string className = std::string("SysBrushed") + test.name;
        WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &TestWindows::Procedure;
        windowClass.lpszClassName = className.c_str();
        windowClass.hbrBackground = test.brush;
        ASSERT_NE(RegisterClassEx(&windowClass), 0);
        const HWND window = CreateWindowEx(0, className.c_str(), test.name, WS_POPUP | WS_VISIBLE, 0, 0, 40,
                                           30, nullptr, nullptr, nullptr, nullptr);
        headless::Pump();
        const headless::Image image = headless::Snapshot(window);
        // A popup without a border is all client area, so the erase has to reach all 1200 pixels.
        EXPECT_EQ(image.CountPixels(nullptr, headless::IsColour(GetSysColor(test.colour))), 40 * 30)
            << test.name;
        DestroyWindow(window);
    }
}
} // namespace
} // namespace wl::testing
