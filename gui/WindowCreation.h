#pragma once

#include "windowing/core/Types.h"

namespace Orvik::GUI
{
class CWindowBase;

// The flags of a generic window.
namespace GenericWindowFlags
{
constexpr unsigned kCloseBox = 0x01;
constexpr unsigned kMinimizeBox = 0x02;
constexpr unsigned kMaximizeBox = 0x04;
constexpr unsigned kBorderless = 0x08;
constexpr unsigned kSystemMenu = 0x10;
constexpr unsigned kTitleBar = 0x20;
constexpr unsigned kFloating = 0x40;
constexpr unsigned kResizable = 0x80;
} // namespace GenericWindowFlags

// Create the native top-level window of a window object, owned by the
// parent (none when it is null or the message-only parent; nothing is created
// under a parent marked as the null window). A window the object already has
// is destroyed first. The window is created hidden with the object's stored
// size; its class procedure applies the stored position, title and opacity
// and shows it when the object is visible. Each answers whether a window was
// created, and adds WS_DISABLED for a disabled object.
bool CreateDialogWindow(CWindowBase& window, wl::HWND parent, wl::DWORD style);
bool CreateFrameWindow(CWindowBase& window, wl::HWND parent, wl::DWORD style, wl::DWORD exStyle);
bool CreateToolFrameWindow(CWindowBase& window, wl::HWND parent);
bool CreateGenericWindow(CWindowBase& window, wl::HWND parent, unsigned flags);
} // namespace Orvik::GUI
