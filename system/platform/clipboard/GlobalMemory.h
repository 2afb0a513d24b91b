#pragma once

#include "system/platform/clipboard/ClipboardTypes.h"

// Byte blocks behind handles, as the clipboard and data objects exchange
// them. A handle is never reused; a locked block keeps its address until it
// is freed. Safe to call from any thread.
namespace wl
{
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// A new block of the size (zero-filled in any case); NULL when the size
// exceeds the transfer limit or memory runs out.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's bytes (counted locks); NULL for an unknown handle.
void* GlobalLock(HGLOBAL block);
// FALSE once the lock count is back to 0 (or for an unknown handle).
BOOL GlobalUnlock(HGLOBAL block);
// 0 for an unknown handle.
std::size_t GlobalSize(HGLOBAL block);
// NULL on success; the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);
// A new block with a copy of the bytes; NULL on failure.
HGLOBAL GlobalFromBytes(const void* bytes, std::size_t size);
} // namespace wl
