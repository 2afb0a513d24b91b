#pragma once

#include <cstddef>
#include <cstdint>

// The Win32-shaped names the clipboard shares with the window layer. They
// are declared exactly as the layer declares them, so both may be included
// together.
namespace wl
{
using BYTE = std::uint8_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = int;

struct HWND__;
using HWND = HWND__*;
struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

// The predefined formats the layer knows; registered formats start at
// kFirstRegisteredFormat.
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;
constexpr UINT kFirstRegisteredFormat = 0xC000;

// Limits of what the layer produces and accepts from outside.
constexpr std::size_t kMaxTransferBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxDropPaths = 32768;
} // namespace wl
