// Pointer moves resolved to a window and dispatched, over two plug-in
// editors embedded in host windows at one place with 64 child windows each:
// with the window the system delivered the move to named (as the X11
// back-end names it) and without (the layer searches all its windows).
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Servicing.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/FakeForeignWindows.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kChildren = 64;

wl::LRESULT Procedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

// An editor of 8 x 8 children of 40 pixels in a host window; the editor.
wl::HWND Editor()
{
    const wl::HWND host = wl::WrapForeignWindow(wl::headless::CreateForeignWindow(wl::RECT{0, 0, 400, 400}));
    const wl::HWND editor = wl::CreateWindowEx(0, "PointerBenchmark", "", wl::WS_CHILD | wl::WS_VISIBLE, 0, 0,
                                               320, 320, host, nullptr, nullptr, nullptr);
    for (int child = 0; child < kChildren; ++child)
    {
        wl::CreateWindowEx(0, "PointerBenchmark", "", wl::WS_CHILD | wl::WS_VISIBLE, (child % 8) * 40,
                           (child / 8) * 40, 40, 40, editor, nullptr, nullptr, nullptr);
    }
    return editor;
}

void PointerMoves(benchmark::State& state)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = "PointerBenchmark";
    wl::RegisterClassEx(&windowClass);
    wl::BeginServicing();
    const wl::HWND first = Editor();
    Editor();
    wl::headless::DeliverPointerTo(state.range(0) != 0 ? first : nullptr);
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        wl::headless::MoveTo(wl::POINT{step % 300, (step / 300) % 300});
        wl::PumpPending(wl::INFINITE);
    }
    wl::headless::DeliverPointerTo(nullptr);
    wl::EndServicing();
    wl::ReleaseLayer();
}
BENCHMARK(PointerMoves)->Arg(0)->Arg(1)->ArgName("delivered");
} // namespace
