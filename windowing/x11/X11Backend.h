#pragma once

#include "windowing/core/Backend.h"

namespace wl::x11
{
// The back-end of real use: Xlib with one connection per GUI thread.
class X11Backend : public Backend
{
public:
    std::uint64_t Now() override;
    bool CanSleepUntil() override { return true; }
    std::vector<MonitorInfo> GetMonitors() override;
    UINT GetSystemDpi() override;
    PointerState QueryPointer() override;
    bool QueryKey(UINT virtualKey) override;
    void PollInputEvents(std::vector<InputEvent>& events) override;
    void PollEvents(int timeoutMs, const std::vector<int>& fds) override;

    void OpenThreadConnection() override;
    void CloseThreadConnection() override;
    std::uint64_t RealizeRoot(HWND hwnd, const RootSpec& spec) override;
    std::uint64_t RealizeNativeChild(HWND hwnd, std::uint64_t parent, RECT rect,
                                     std::uint64_t visual) override;
    void Configure(std::uint64_t nativeId, RECT rect, bool visible, bool raise) override;
    void SetRootProperties(std::uint64_t nativeId, const RootProperties& properties) override;
    void Destroy(std::uint64_t nativeId) override;
    void Present(std::uint64_t nativeId, cairo_surface_t* backingStore,
                 const std::vector<RECT>& dirty) override;

    std::uint64_t CreateCursor(const CursorImage& image) override;
    void SetCursor(std::uint64_t nativeId, std::uint64_t cursor) override;
    bool Grab(std::uint64_t nativeId) override;
    void Ungrab() override;
    void SetInputFocus(std::uint64_t nativeId) override;

    bool WrapForeign(std::uint64_t nativeId, ForeignInfo& info) override;
    void PollForeignEvents(std::vector<ForeignEvent>& events) override;
    void ForwardKey(std::uint64_t nativeId, const KeyEvent& key) override;

    void Shutdown() override;
};

// Selects the X11 back-end for the layer; false (nothing selected) when the
// display cannot be opened.
bool UseX11Backend();
// Whether the X11 back-end is the layer's now.
bool IsX11BackendSelected();
// The X connections of the layer open in the process.
int OpenConnections();
// The X errors with the code (BadWindow 3...) recorded on the layer's
// connections since the error handler was installed.
unsigned long RecordedErrors(int errorCode);
} // namespace wl::x11
