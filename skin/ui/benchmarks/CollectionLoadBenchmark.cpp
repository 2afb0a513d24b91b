// Skins whose time goes to building collection items, on the headless
// back-end: loading and unloading 4,096 items of 4,096 nested items each (cut
// at the skin's bound of items) and 4,096 items followed by a FOREACH (the
// iteration time is the load, the unload a counter of its own), and 50 pointer
// moves over pads in the items of a collection whose x and y are its own
// count (the first move raises the count to the items' bound; milliseconds).
#include "skin/ui/CGUISkinWidget.h"

#include "windowing/core/Layer.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
using namespace Orvik;
using Clock = std::chrono::steady_clock;

constexpr const char* kSkins[] = {
    "<SKIN><ROW><COLLECTION id='a' count='4096'><COLLECTION id='$item_id$.b' count='4096'>"
    "<WIDGET width='1' height='1'/></COLLECTION></COLLECTION></ROW></SKIN>",
    "<SKIN><ROW><COLLECTION id='a' count='4096'><WIDGET width='1' height='1'/></COLLECTION>"
    "<FOREACH id='f' collection_id='a'><PARAM id='$item_id$.p'/></FOREACH></ROW></SKIN>",
};

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void LoadCollections(benchmark::State& state)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    const char* skin = kSkins[state.range(0)];
    double unload = 0.0;
    for (auto _ : state)
    {
        auto widget = std::make_unique<AppEngine::CGUISkinWidget>();
        widget->SetShowMessages(false);
        const Clock::time_point begin = Clock::now();
        const bool loaded = widget->LoadSkin(skin, 1.0, false);
        const Clock::time_point built = Clock::now();
        widget.reset();
        wl::headless::Pump();
        const Clock::time_point gone = Clock::now();
        if (!loaded)
        {
            state.SkipWithError("the skin did not load");
            break;
        }
        unload += Milliseconds(built, gone);
        state.SetIterationTime(Milliseconds(begin, built) / 1000.0);
    }
    state.counters["unload_ms"] = unload / static_cast<double>(state.iterations());
    wl::ReleaseLayer();
}
// 50 pointer moves over pads in the items of a collection whose x and y are
// the collection's own count (the first move raises it to the items' bound).
void MovesOverPadsOnTheirCount(benchmark::State& state)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::WNDCLASSEX topClass;
    topClass.lpfnWndProc = &wl::DefWindowProc;
    topClass.lpszClassName = "CollectionLoadBenchmarkTop";
    wl::RegisterClassEx(&topClass);
    wl::HWND top = wl::CreateWindowEx(0, "CollectionLoadBenchmarkTop", "top", wl::WS_POPUP | wl::WS_VISIBLE, 0,
                                      0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    double firstMove = 0.0;
    for (auto _ : state)
    {
        auto widget = std::make_unique<AppEngine::CGUISkinWidget>();
        widget->SetShowMessages(false);
        const bool loaded = widget->LoadSkin(
            "<SKIN width='300' height='100' background_color='#FFFFFF'><ROW h_position='0' v_position='0'>"
            "<COLLECTION id='list' count='3'><XY_PARAM_PAD id='$item_id$.p' x_param_id='list.count' "
            "y_param_id='list.count' width='50' height='50'/></COLLECTION></ROW></SKIN>",
            1.0, false);
        if (!loaded || !widget->AttachToParent(top))
        {
            state.SkipWithError("the skin did not load");
            break;
        }
        wl::headless::Pump();
        const Clock::time_point begin = Clock::now();
        Clock::time_point first;
        for (int move = 0; move < 50; ++move)
        {
            wl::headless::MoveToClient(widget->GetNativeHandle(),
                                       wl::POINT{1 + (move * 7) % 148, 1 + (move * 3) % 48});
            wl::headless::Pump();
            if (move == 0)
                first = Clock::now();
        }
        firstMove += Milliseconds(begin, first);
        state.SetIterationTime(Milliseconds(begin, Clock::now()) / 1000.0);
        widget.reset();
        wl::headless::Pump();
    }
    state.counters["first_move_ms"] = firstMove / static_cast<double>(state.iterations());
    wl::DestroyWindow(top);
    wl::headless::Pump();
    wl::ReleaseLayer();
}
} // namespace

BENCHMARK(MovesOverPadsOnTheirCount)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCollections)
    ->ArgName("skin")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
