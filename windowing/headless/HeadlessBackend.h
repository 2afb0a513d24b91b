#pragma once

#include "windowing/core/Backend.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/headless/FakeForeignWindows.h"
#include "windowing/headless/InputInjector.h"
#include "windowing/headless/NativeWindows.h"
#include "windowing/headless/Snapshot.h"
#include "windowing/headless/VirtualClock.h"
#include "windowing/headless/VirtualScreen.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>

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
    InputInjector& Input() { return m_input; }
    PresentedPixels& Pixels() { return m_pixels; }

    std::uint64_t Now() override { return m_clock.Now(); }
    bool CanSleepUntil() override { return false; }
    std::vector<MonitorInfo> GetMonitors() override { return m_screen.Monitors(); }
    UINT GetSystemDpi() override { return m_screen.SystemDpi(); }
    PointerState QueryPointer() override { return m_input.Pointer(); }
    bool QueryKey(UINT virtualKey) override { return m_input.IsKeyDown(virtualKey); }
    void PollInputEvents(std::vector<InputEvent>& events) override { m_input.TakeEvents(events); }
    void PollEvents(int timeoutMs, const std::vector<int>& fds) override { detail::PollFds(timeoutMs, fds); }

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
    InputInjector m_input{m_screen};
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

// Input injection: the physical state changes at once, the layer sees the
// events at its next pump. Buttons: 0 left, 1 right, 2 middle, 3 and 4 the
// extra buttons.
void MoveTo(POINT screen);
// To a point in the client area of a window of the calling thread.
void MoveToClient(HWND hwnd, POINT client);
void Button(int button, bool down);
void Click(int button = 0);
void DoubleClick(int button = 0);
// The window of the calling thread that the pointer events from now on are
// delivered to, as a window system tells (the one it shows on top there);
// null (the start) for none.
void DeliverPointerTo(HWND window);
// The raw delta: 120 a notch, smaller steps allowed.
void Wheel(int rawDelta);
// A key with the text it gives (UTF-8, empty for none); the modifier keys
// (VK_SHIFT, VK_CONTROL, VK_MENU and their sides) are keys like any other.
void Key(UINT virtualKey, bool down, const std::string& text = std::string(), bool repeat = false);
// Presses and releases one key per code point of the text.
void TypeText(const std::string& utf8);
// The image of the cursor the layer set last, if any.
std::optional<CursorImage> CurrentCursor();
} // namespace wl::headless
