/*
 * Backs the runtime calls of data objects with one shared atomic count, the C heap and global
 * memory blocks.
 */
#include "windowing/dnd/Ole.h"

#include "windowing/dnd/IUnknown.h"
#include "system/platform/clipboard/GlobalMemory.h"

#include <atomic>
#include <cstdlib>

namespace wl
{
namespace
{
std::atomic<int> g_initialised{0};
} // namespace

HRESULT OleInitialize(void*)
{
    ++g_initialised;
    return S_OK;
}

void OleUninitialize()
{
    --g_initialised;
}

HRESULT CoInitialize(void*)
{
    return OleInitialize(nullptr);
}

void CoUninitialize()
{
    OleUninitialize();
}

void* CoTaskMemAlloc(std::size_t bytes)
{
    return std::malloc(bytes);
}

void* CoTaskMemRealloc(void* memory, std::size_t bytes)
{
    return std::realloc(memory, bytes);
}

void CoTaskMemFree(void* memory)
{
    std::free(memory);
}

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (medium == nullptr)
    {
        return;
    }
    // An owner object takes precedence over the block: releasing it replaces GlobalFree, and doing
    // both could free the memory twice. The reset at the end makes a second call on the same
    // medium do nothing.
    if (medium->pUnkForRelease != nullptr)
    {
        medium->pUnkForRelease->Release();
    }
    else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal != nullptr)
    {
        GlobalFree(medium->hGlobal);
    }
    *medium = STGMEDIUM{};
}

HANDLE OleDuplicateData(HANDLE source, UINT, UINT)
{
    const auto block = static_cast<HGLOBAL>(source);
    const void* bytes = GlobalLock(block);
    if (bytes == nullptr)
    {
        return nullptr;
    }
    // The copy is made while the source is locked, because the pointer is only good until
    // GlobalUnlock.
    const HGLOBAL copy = GlobalFromBytes(bytes, GlobalSize(block));
    GlobalUnlock(block);
    return copy;
}
} // namespace wl
