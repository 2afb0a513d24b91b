#pragma once

#include "windowing/core/Types.h"

namespace Orvik::GUI
{
// Style queries and changes of native windows.
bool IsChildWindow(wl::HWND window);
// Any bit of the mask is set in the style.
bool HasWindowStyle(wl::HWND window, wl::DWORD mask);
bool HasTabStopStyle(wl::HWND window);
// Set or clear the bits; answers the previous style.
wl::DWORD SetWindowStyleBits(wl::HWND window, wl::DWORD mask, bool on);
wl::DWORD SetWindowExStyleBits(wl::HWND window, wl::DWORD mask, bool on);
bool IsWindowShown(wl::HWND window);
// Not layered.
bool IsWindowOpaque(wl::HWND window);
// Opacity 0 to 1: layered with alpha = opacity x 255 below 255, plain at 255.
void SetWindowOpacity(wl::HWND window, float opacity);
void ShowNativeWindow(wl::HWND window, bool show);
void EnableNativeWindow(wl::HWND window, bool enable);
void DestroyNativeWindow(wl::HWND window);
} // namespace Orvik::GUI
