/*
 * Fixes the widths of the integer types, so that WPARAM, LPARAM and LRESULT have 64 bits while
 * DWORD and LONG stay at 32. Handles are pointers to structs that are declared but not defined
 * here, and the records give their fields defaults. The helpers at the end pack two 16-bit values
 * into a message parameter and take them out again.
 */
#pragma once

#include <cstdint>

// The Win32-shaped base types of the window layer: integer types, opaque
// typed handles and the small records the window functions exchange.
namespace wl
{
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using ATOM = std::uint16_t;
using COLORREF = DWORD;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;
using LONG_PTR = std::int64_t;
using UINT_PTR = std::uint64_t;
using HANDLE = void*;

// Opaque handles: distinct pointer types, so that one cannot be passed for
// another. Their values are ids that are never reused in the process's life.
#define WL_DECLARE_HANDLE(name)                                                                              \
    struct name##__;                                                                                         \
    using name = name##__*
WL_DECLARE_HANDLE(HWND);
WL_DECLARE_HANDLE(HMENU);
WL_DECLARE_HANDLE(HDC);
WL_DECLARE_HANDLE(HBITMAP);
WL_DECLARE_HANDLE(HRGN);
WL_DECLARE_HANDLE(HFONT);
WL_DECLARE_HANDLE(HBRUSH);
WL_DECLARE_HANDLE(HGDIOBJ);
WL_DECLARE_HANDLE(HCURSOR);
WL_DECLARE_HANDLE(HICON);
WL_DECLARE_HANDLE(HIMAGELIST);
WL_DECLARE_HANDLE(HACCEL);
WL_DECLARE_HANDLE(HMONITOR);
WL_DECLARE_HANDLE(HGLOBAL);
WL_DECLARE_HANDLE(HINSTANCE);
#undef WL_DECLARE_HANDLE

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT
{
    LONG x = 0;
    LONG y = 0;
};

struct SIZE
{
    LONG cx = 0;
    LONG cy = 0;
};

// Width is right - left: the right and bottom edges lie just outside the area.
struct RECT
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Timer and paint messages store only the low 32 bits of the 64-bit clock here, so compare
    // times by unsigned difference.
    DWORD time = 0;
    POINT pt;
};

struct CREATESTRUCT
{
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    // Height comes before width and y before x, which matters to positional initialisation.
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    // Signed, so a style with WS_POPUP set reads as negative; test its bits, not its size.
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct WNDCLASSEX
{
    UINT cbSize = sizeof(WNDCLASSEX);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

constexpr WORD LOWORD(std::uint64_t value)
{
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(std::uint64_t value)
{
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int low, int high)
{
    // The cast to WORD stops a negative low value from spilling into the high half: (-5, 10) packs
    // to 0x000AFFFB. Reading the coordinate back needs a signed 16-bit cast to recover -5.
    return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(low))) |
                               (static_cast<DWORD>(static_cast<WORD>(high)) << 16));
}
constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>(MAKELPARAM(low, high)) & 0xFFFFFFFFu;
}
} // namespace wl
