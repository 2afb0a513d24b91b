#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// Registers a class under (name, instance); a second registration fails with
// error 1410 and leaves the existing class usable. Answers the class atom.
ATOM RegisterClassEx(const WNDCLASSEX* windowClass);
// Fails while windows of the class exist.
BOOL UnregisterClass(const char* className, HINSTANCE instance);
// UTF-8 class name; HWND_MESSAGE answers "Message". Bytes copied.
int GetClassName(HWND hwnd, char* buffer, int size);
} // namespace wl
