/*
 * Supplies the base for tests that look at painted pixels. Its handler consults fills: a WM_PAINT
 * for a window listed there is answered with that colour, and anything else falls through as
 * unhandled. CreateBrushed serves the other route, where the brush of the window class does the
 * filling.
 */
#pragma once

#include "windowing/core/UpdateRegion.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/headless/Snapshot.h"
#include "windowing/tests/LayerTestFixture.h"

#include <map>

namespace wl::testing
{
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Windows that paint their update region in a colour of their own (those
// without one leave WM_PAINT to DefWindowProc), each paint counted.
class PaintTest : public LayerTest
{
protected:
    void SetUp() override
    {
        // Runs first, so that nothing the base sets up can replace the handler installed below.
        LayerTest::SetUp();
        TestWindows::SetHandler(
            [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                // Looked up for each message, so a test can add or change a colour after creating
                // the window.
                const auto colour = fills.find(hwnd);
                if (message != WM_PAINT || colour == fills.end())
                {
                    return std::nullopt;
                }
                PAINTSTRUCT paint;
                const HDC hdc = BeginPaint(hwnd, &paint);
                const HBRUSH brush = CreateSolidBrush(colour->second);
                FillRect(hdc, &paint.rcPaint, brush);
                // A brush is made for each paint and has to go after the fill, or every paint
                // would leave one behind.
                DeleteObject(ToObject(brush));
                EndPaint(hwnd, &paint);
                return 0;
            });
    }

    // A window of a class whose background brush has the colour.
    HWND CreateBrushed(const char* name, COLORREF background, DWORD style, HWND parent, RECT rect)
    {
        // The brush belongs to the class, not the window, so each name gets its own class: G
        // becomes BrushedG.
        const std::string className = std::string("Brushed") + name;
        WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &TestWindows::Procedure;
        windowClass.lpszClassName = className.c_str();
        windowClass.hbrBackground = CreateSolidBrush(background);
        if (RegisterClassEx(&windowClass) == 0)
        {
            return nullptr;
        }
        // Takes a size instead of the far edges: RECT{10, 10, 30, 30} becomes 20 by 20 at (10,
        // 10).
        return CreateWindowEx(0, className.c_str(), name, style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    }

    std::map<HWND, COLORREF> fills;
    std::map<HWND, int> paints;
};
} // namespace wl::testing
