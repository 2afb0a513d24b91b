// Post-to-dispatch latency and cross-thread send round trip of the window
// layer, with their medians and 99th percentiles in microseconds.
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Servicing.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Latencies in microseconds, appended by Procedure and read by PostToDispatch after its loop. It
// needs no lock, because the window procedure runs on the thread that created the window, which is
// also the one that clears and reads it.
std::vector<double> g_latencies;

wl::LRESULT Procedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    if (message == wl::WM_USER)
    {
        // lParam carries the poster's clock reading, so the difference covers the post, the
        // wake-up and the dispatch. Dividing by 1000 gives microseconds where the clock counts
        // nanoseconds: 4500 ticks become 4.5.
        const auto now = Clock::now().time_since_epoch().count();
        g_latencies.push_back(static_cast<double>(now - lParam) / 1000.0);
        return 0;
    }
    if (message == wl::WM_USER + 1)
    {
        // Returns at once, so the round trip measures the sending and not any work in the handler.
        return 1;
    }
    if (message == wl::WM_DESTROY)
    {
        // Ends the GetMessage loop of the owner thread in CrossThreadSendRoundTrip, which is
        // joined after WM_CLOSE is posted.
        wl::PostQuitMessage(0);
    }
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

wl::HWND CreateBenchmarkWindow()
{
    wl::WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = "BenchmarkWindow";
    wl::RegisterClassEx(&windowClass);
    return wl::CreateWindowEx(0, "BenchmarkWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Sorts the samples in place and picks by index without interpolating: of 200 samples, p50 is the
// one at index 100 and p99 the one at index 198. Without samples it adds no counters.
void ReportPercentiles(benchmark::State& state, std::vector<double>& samples)
{
    if (samples.empty())
    {
        return;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// Another thread posts one message at a time; this thread waits in
// GetMessage and dispatches it.
void PostToDispatch(benchmark::State& state)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    const wl::HWND window = CreateBenchmarkWindow();
    wl::BeginServicing();
    // The library may call this function several times with different iteration counts, so samples
    // of an earlier call have to go.
    g_latencies.clear();
    std::atomic<int> requested{0};
    std::atomic<bool> stop{false};
    std::thread poster(
        [&]
        {
            int posted = 0;
            // Spins instead of sleeping, so that a request is answered without the delay of waking
            // this thread.
            while (!stop)
            {
                if (requested.load() > posted)
                {
                    wl::PostMessage(window, wl::WM_USER, 0, Clock::now().time_since_epoch().count());
                    ++posted;
                }
            }
        });
    wl::MSG message;
    for (auto _ : state)
    {
        // The next request is made only after this iteration's dispatch, so posts do not pile up
        // and add queueing time to the latency.
        ++requested;
        wl::GetMessage(&message, nullptr, 0, 0);
        wl::DispatchMessage(&message);
    }
    stop = true;
    poster.join();
    ReportPercentiles(state, g_latencies);
    wl::EndServicing();
    wl::ReleaseLayer();
}
BENCHMARK(PostToDispatch)->UseRealTime();

// This thread sends to a window whose thread waits in GetMessage.
void CrossThreadSendRoundTrip(benchmark::State& state)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    std::atomic<wl::HWND> window{nullptr};
    std::thread owner(
        [&]
        {
            window = CreateBenchmarkWindow();
            wl::MSG message;
            while (wl::GetMessage(&message, nullptr, 0, 0))
            {
                wl::DispatchMessage(&message);
            }
        });
    wl::LRESULT result = 0;
    // Waits until the owner thread has published its window and a first send has been delivered,
    // which keeps thread start and window creation out of the samples.
    while (window.load() == nullptr || wl::SendMessageWithStatus(window, wl::WM_USER + 1, 0, 0, wl::INFINITE,
                                                                 &result) != wl::SendStatus::Delivered)
    {
        std::this_thread::yield();
    }
    std::vector<double> samples;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(wl::SendMessage(window, wl::WM_USER + 1, 0, 0));
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    wl::PostMessage(window, wl::WM_CLOSE, 0, 0);
    owner.join();
    ReportPercentiles(state, samples);
    wl::ReleaseLayer();
}
BENCHMARK(CrossThreadSendRoundTrip)->UseRealTime();
} // namespace
