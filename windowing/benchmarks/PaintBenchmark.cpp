// Time to invalidate, paint and present a 1000 x 700 root with 200 child
// windows on the headless back-end: the whole root, and one child alone.
#include "windowing/core/Layer.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// With cells of 50 x 70 pixels the grid covers the root exactly: 20 * 50 = 1000 and 10 * 70 = 700.
constexpr int kColumns = 20;
constexpr int kRows = 10;

// Children fill their background with the class brush and draw a label.
wl::LRESULT ChildProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    if (message == wl::WM_PAINT)
    {
        wl::PAINTSTRUCT paint;
        const wl::HDC hdc = wl::BeginPaint(hwnd, &paint);
        // Repeats the size CreateScene gives each child; change both together, or the label is no
        // longer centred.
        wl::RECT client{0, 0, 50, 70};
        // Keeps the text from filling its own background over the class brush.
        wl::SetBkMode(hdc, wl::TRANSPARENT);
        wl::DrawText(hdc, "Label", -1, &client, wl::DT_CENTER | wl::DT_VCENTER | wl::DT_SINGLELINE);
        wl::EndPaint(hwnd, &paint);
        return 0;
    }
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

// Plain handles: copying or dropping a Scene destroys no window.
struct Scene
{
    wl::HWND root = nullptr;
    std::vector<wl::HWND> children;
};

// Acquires the layer and leaves it acquired; each benchmark releases it once its loop is done.
Scene CreateScene()
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::WNDCLASSEX rootClass;
    rootClass.lpfnWndProc = &wl::DefWindowProc;
    rootClass.lpszClassName = "BenchmarkRoot";
    rootClass.hbrBackground = wl::CreateSolidBrush(wl::RGB(40, 40, 40));
    wl::RegisterClassEx(&rootClass);
    wl::WNDCLASSEX childClass;
    childClass.lpfnWndProc = &ChildProcedure;
    childClass.lpszClassName = "BenchmarkChild";
    childClass.hbrBackground = wl::CreateSolidBrush(wl::RGB(200, 220, 240));
    wl::RegisterClassEx(&childClass);
    Scene scene;
    // WS_CLIPCHILDREN keeps the root's own painting out of the area its children cover.
    scene.root = wl::CreateWindowEx(0, "BenchmarkRoot", "", wl::WS_VISIBLE | wl::WS_CLIPCHILDREN, 0, 0, 1000,
                                    700, nullptr, nullptr, nullptr, nullptr);
    for (int row = 0; row < kRows; ++row)
    {
        for (int column = 0; column < kColumns; ++column)
        {
            scene.children.push_back(wl::CreateWindowEx(0, "BenchmarkChild", "",
                                                        wl::WS_CHILD | wl::WS_VISIBLE, column * 50, row * 70,
                                                        50, 70, scene.root, nullptr, nullptr, nullptr));
        }
    }
    // Handles the work left over from creation, including the first painting, before timing
    // starts.
    wl::headless::Pump();
    return scene;
}

void InvalidatePaintAndPresentAll(benchmark::State& state)
{
    const Scene scene = CreateScene();
    for (auto _ : state)
    {
        // RDW_ALLCHILDREN extends the invalidation to the 200 children, and RDW_ERASE has the
        // backgrounds filled again as well.
        wl::RedrawWindow(scene.root, nullptr, nullptr,
                         wl::RDW_INVALIDATE | wl::RDW_ERASE | wl::RDW_ALLCHILDREN);
        wl::headless::Pump();
    }
    wl::ReleaseLayer();
}
BENCHMARK(InvalidatePaintAndPresentAll)->Unit(benchmark::kMillisecond);

void InvalidatePaintAndPresentOneChild(benchmark::State& state)
{
    const Scene scene = CreateScene();
    // Walks through the children in turn, from index 199 back to 0, so that successive iterations
    // paint different places. The last argument of InvalidateRect asks for the background to be
    // erased too.
    std::size_t next = 0;
    for (auto _ : state)
    {
        wl::InvalidateRect(scene.children[next], nullptr, 1);
        next = (next + 1) % scene.children.size();
        wl::headless::Pump();
    }
    wl::ReleaseLayer();
}
BENCHMARK(InvalidatePaintAndPresentOneChild)->Unit(benchmark::kMicrosecond);
} // namespace
