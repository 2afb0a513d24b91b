#pragma once

#include "windowing/core/Types.h"

#include <string>

namespace wl
{
// Creates a window of a registered class. A parent of HWND_MESSAGE makes a
// message-only window; the parent of a window without WS_CHILD becomes its
// owner. Sends WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE and, for WS_VISIBLE,
// WM_SHOWWINDOW(TRUE); NULL when WM_NCCREATE answers 0 or WM_CREATE -1.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Destroys owned windows first, then sends WM_DESTROY down the tree (top-most
// child first) and WM_NCDESTROY up. From another thread the window is
// unlinked at once and torn down on its own thread without further messages.
BOOL DestroyWindow(HWND hwnd);
// Exactly 1 for a live window, else 0. Any thread.
BOOL IsWindow(HWND hwnd);
// The thread that owns the window, 0 for none. Any thread.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
DWORD GetCurrentThreadId();

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Window text, UTF-8 (lengths in bytes).
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
} // namespace wl
