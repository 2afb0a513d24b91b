// Time until a message box whose text is one long word stands laid out and
// drawn on the headless back-end, and is closed again: 20,000, 200,000 and
// 1,000,000 characters.
#include "windowing/core/Activation.h"
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr wl::UINT kInsideBox = wl::WM_APP + 1;

// Posted to before a box opens, it runs inside the box's loop: draws the box
// and closes it.
wl::LRESULT OwnerProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    if (message == kInsideBox)
    {
        const wl::HWND box = wl::GetActiveWindow();
        wl::UpdateWindow(box);
        wl::PostMessage(box, wl::WM_CLOSE, 0, 0);
        return 0;
    }
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

void ShowOneWordMessage(benchmark::State& state)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::WNDCLASSEX ownerClass;
    ownerClass.lpfnWndProc = &OwnerProcedure;
    ownerClass.lpszClassName = "BenchmarkOwner";
    wl::RegisterClassEx(&ownerClass);
    const wl::HWND owner = wl::CreateWindowEx(0, "BenchmarkOwner", "", wl::WS_VISIBLE | wl::WS_CAPTION, 100,
                                              100, 600, 400, nullptr, nullptr, nullptr, nullptr);
    wl::headless::Pump();
    const std::string word(static_cast<std::size_t>(state.range(0)), 'w');
    for (auto _ : state)
    {
        wl::PostMessage(owner, kInsideBox, 0, 0);
        benchmark::DoNotOptimize(wl::MessageBox(owner, word.c_str(), "Message", wl::MB_ICONWARNING));
    }
    wl::DestroyWindow(owner);
    wl::ReleaseLayer();
}
BENCHMARK(ShowOneWordMessage)->Arg(20'000)->Arg(200'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
} // namespace
