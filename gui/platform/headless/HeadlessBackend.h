#pragma once

#include "gui/platform/core/Backend.h"
#include "gui/platform/headless/FakeForeignWindows.h"
#include "gui/platform/headless/NativeWindows.h"
#include "gui/platform/headless/Snapshot.h"
#include "gui/platform/headless/VirtualClock.h"
#include "gui/platform/headless/VirtualScreen.h"

#include <cstddef>
#include <set>

namespace wl::headless
{
// The deterministic back-end of tests: a virtual screen and a virtual clock,
// no threads of its own.
class HeadlessBackend : public Backend
{
public:
    VirtualClock& Clock() { return m_clock; }
    VirtualScreen& Screen() { return m_screen; }
    FakeForeignWindows& ForeignWindows() { return m_foreign; }
    NativeWindows& Natives() { return m_natives; }
    PresentedPixels& Pixels() { return m_pixels; }

    std::uint64_t Now() override { return m_clock.Now(); }
    bool CanSleepUntil() override { return false; }
    std::vector<MonitorInfo> GetMonitors() override { return m_screen.Monitors(); }
    UINT GetSystemDpi() override { return m_screen.SystemDpi(); }
    PointerState QueryPointer() override { return PointerState{m_screen.Pointer(), 0, 0}; }

    // The virtual screen needs no connection.
    void OpenThreadConnection() override {}
    void CloseThreadConnection() override {}
    std::uint64_t RealizeRoot(HWND hwnd, const RootSpec& spec) override;
    std::uint64_t RealizeNativeChild(HWND hwnd, std::uint64_t parent, RECT rect,
                                     std::uint64_t visual) override
    {
        return m_natives.RealizeChild(hwnd, parent, rect, visual);
    }
    void Configure(std::uint64_t nativeId, RECT rect, bool visible, bool raise) override
    {
        m_natives.Configure(nativeId, rect, visible, raise);
    }
    void SetRootProperties(std::uint64_t nativeId, const RootProperties& properties) override
    {
        m_natives.SetProperties(nativeId, properties);
    }
    void Destroy(std::uint64_t nativeId) override
    {
        m_natives.Destroy(nativeId);
        m_pixels.Forget(nativeId);
    }
    void Present(std::uint64_t nativeId, cairo_surface_t* backingStore,
                 const std::vector<RECT>& dirty) override
    {
        m_natives.Present(nativeId, dirty);
        m_pixels.Present(nativeId, backingStore, dirty);
    }
    std::uint64_t CreateCursor(const CursorImage& image) override { return m_natives.CreateCursor(image); }
    void SetCursor(std::uint64_t nativeId, std::uint64_t cursor) override
    {
        m_natives.SetCursor(nativeId, cursor);
    }
    bool Grab(std::uint64_t nativeId) override { return m_natives.Grab(nativeId); }
    void Ungrab() override { m_natives.Ungrab(); }
    void SetInputFocus(std::uint64_t nativeId) override { m_natives.SetInputFocus(nativeId); }

    bool WrapForeign(std::uint64_t nativeId, ForeignInfo& info) override
    {
        return m_foreign.Find(nativeId, info);
    }
    void PollForeignEvents(std::vector<ForeignEvent>& events) override { m_foreign.TakeEvents(events); }
    void ForwardKey(std::uint64_t nativeId, const KeyEvent& key) override
    {
        m_foreign.RecordForwardedKey(nativeId, key);
    }
    void Shutdown() override;

    // See wl::headless::SetServiced.
    void SetServiced(DWORD threadId, bool serviced);

private:
    VirtualClock m_clock;
    VirtualScreen m_screen;
    FakeForeignWindows m_foreign;
    NativeWindows m_natives;
    PresentedPixels m_pixels;
    // The threads SetServiced serves; guarded by the layer's lock.
    std::set<DWORD> m_serviced;
};

// Selects the headless back-end (in its first state) for the layer.
HeadlessBackend& UseHeadlessBackend();
// The pixels presented to the headless back-end.
PresentedPixels& Presented();
// The clock of the headless back-end.
std::uint64_t Now();
void AdvanceClock(std::uint64_t milliseconds);
// Drains the calling thread's queue without a budget.
void Pump();
// Serves the thread (by its GetCurrentThreadId) as an open editor would, or
// stops doing so; other threads may then post and send to it. Undone by the
// last ReleaseLayer.
void SetServiced(DWORD threadId, bool serviced);
// Native windows of a fake host; see FakeForeignWindows.
std::uint64_t CreateForeignWindow(RECT rect);
void MoveForeignWindow(std::uint64_t nativeId, RECT rect);
void DestroyForeignWindow(std::uint64_t nativeId);
// Whether the fake host's window has its program's keyboard focus.
void SetForeignActive(std::uint64_t nativeId, bool active);
// The keys the layer forwarded to foreign windows, oldest first.
std::vector<ForwardedKey> ForwardedKeys();
// The monitors and system DPI of the virtual screen.
void SetMonitors(std::vector<MonitorInfo> monitors);
void SetSystemDpi(UINT dpi);
// Moves a top-level window of the calling thread to the monitor (an index
// into the monitors) as a user dragging it there would: its top-left corner
// goes to the monitor's work-area origin. False for no such monitor.
BOOL MoveRootToMonitor(HWND hwnd, std::size_t monitor);
} // namespace wl::headless
