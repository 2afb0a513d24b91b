#pragma once

#include "windowing/dnd/OleTypes.h"

#include <cstddef>

// The few runtime functions of data objects: initialisation is counted and
// does nothing else, task memory is plain heap memory.
namespace wl
{
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
void* CoTaskMemAlloc(std::size_t bytes);
void* CoTaskMemRealloc(void* memory, std::size_t bytes);
void CoTaskMemFree(void* memory);

// Frees the medium's block (or releases pUnkForRelease) and empties it.
void ReleaseStgMedium(STGMEDIUM* medium);
// A new block with a copy of a global block's bytes; NULL on failure.
HANDLE OleDuplicateData(HANDLE source, UINT format, UINT flags);
} // namespace wl
