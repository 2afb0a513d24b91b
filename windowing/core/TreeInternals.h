#pragma once

#include "windowing/core/Types.h"

#include <memory>
#include <vector>

// Tree, class and frame helpers of the layer's core; the callers hold the
// layer lock.
namespace wl::detail
{
struct WindowRecord;
struct WindowClassRecord;

std::shared_ptr<WindowClassRecord> FindClassLocked(const char* name, HINSTANCE instance);

// Places a new or re-parented window on top of its siblings.
void InsertIntoTreeLocked(WindowRecord* window);
void RemoveFromTreeLocked(WindowRecord* window);
// The top-level ancestor (the window itself when it has no parent).
WindowRecord* RootOf(WindowRecord* window);
// Keeps owned top-level windows above their owners.
void KeepOwnedAboveOwnersLocked();
// The sibling list the window is in (top-most first).
std::vector<WindowRecord*>& SiblingsLocked(WindowRecord* window);

// The non-client widths on each side (left, top, right, bottom).
RECT NonClientInsets(DWORD style, DWORD exStyle, bool child, UINT dpi);
RECT NonClientInsets(const WindowRecord& window);
// Client area size and its origin in the parent's client coordinates.
SIZE ClientSize(const WindowRecord& window);
POINT ClientOrigin(const WindowRecord& window);
// The client origin in screen coordinates.
POINT ClientOriginOnScreen(const WindowRecord& window);
} // namespace wl::detail
