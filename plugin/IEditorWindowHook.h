#pragma once

#include <cstdint>

namespace Orvik::Audio::Plugin
{
// The window operations a format wrapper's editor needs from the library
// that shows skin GUIs, so that the wrapper includes no window code. All run
// on the host's GUI thread; a window is the native handle IPluginGUI takes.
class IEditorWindowHook
{
public:
    // A hidden window, never shown, that holds the GUI before the host gives
    // its own; null when it cannot be made.
    virtual void* MakeDummyParent() = 0;
    virtual void DestroyDummyParent(void* window) = 0;
    // The host's native window (an X window id) as a parent for the GUI;
    // null when the window system does not know it.
    virtual void* WrapHostWindow(std::uint64_t nativeId) = 0;
    // The calling thread serves the GUI's windows from open to close.
    virtual void BeginServicing() = 0;
    // Runs posted work, input and painting for a few milliseconds.
    virtual void Pump() = 0;
    // Runs what is still posted, then stops serving.
    virtual void EndServicing() = 0;
    virtual ~IEditorWindowHook() = default;
};

// Installed by the library that builds skin GUIs; null without one.
void SetEditorWindowHook(IEditorWindowHook* hook);
IEditorWindowHook* GetEditorWindowHook();
} // namespace Orvik::Audio::Plugin
