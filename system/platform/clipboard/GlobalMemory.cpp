/*
 * Keeps zero-filled byte blocks in one process-wide table and hands out counter values as handles,
 * so a handle is looked up and never dereferenced. The mutex guards the table and the lock counts,
 * not the bytes a caller reaches through GlobalLock. Callers allocate, lock to reach the bytes,
 * unlock and finally free.
 */
#include "system/platform/clipboard/GlobalMemory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace wl
{
namespace
{
struct Block
{
    // Held through a pointer, so the address GlobalLock gave out does not change when the Block is
    // moved.
    std::unique_ptr<BYTE[]> bytes;
    // The size asked for: 0 for an empty block, although one byte is allocated for it.
    std::size_t size = 0;
    int locks = 0;
};

struct Blocks
{
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, Block> byHandle;
    // Raised before use, so the first handle is 1 and not NULL.
    std::uintptr_t lastHandle = 0;
};

// Leaky: blocks may be freed from static destructors of other libraries.
Blocks& Table()
{
    static Blocks* const blocks = new Blocks;
    return *blocks;
}

std::uintptr_t Key(HGLOBAL block)
{
    return reinterpret_cast<std::uintptr_t>(block);
}
} // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes)
{
    if (bytes > kMaxTransferBytes)
    {
        return nullptr;
    }
    Block block;
    // One byte at least, so that every block has an address.
    block.bytes.reset(new (std::nothrow) BYTE[bytes == 0 ? 1 : bytes]());
    if (block.bytes == nullptr)
    {
        return nullptr;
    }
    block.size = bytes;
    Blocks& table = Table();
    std::lock_guard lock(table.mutex);
    const std::uintptr_t handle = ++table.lastHandle;
    table.byHandle.emplace(handle, std::move(block));
    return reinterpret_cast<HGLOBAL>(handle);
}

void* GlobalLock(HGLOBAL block)
{
    Blocks& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.byHandle.find(Key(block));
    if (found == table.byHandle.end())
    {
        return nullptr;
    }
    ++found->second.locks;
    return found->second.bytes.get();
}

BOOL GlobalUnlock(HGLOBAL block)
{
    Blocks& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.byHandle.find(Key(block));
    // A count of 0 is left alone, so it can't go negative. After two locks the first unlock
    // answers 1 and the second 0.
    if (found == table.byHandle.end() || found->second.locks == 0)
    {
        return 0;
    }
    return --found->second.locks > 0 ? 1 : 0;
}

std::size_t GlobalSize(HGLOBAL block)
{
    Blocks& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.byHandle.find(Key(block));
    return found == table.byHandle.end() ? 0 : found->second.size;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    // Declared outside the locked scope, so the bytes are released only after the mutex is.
    Block freed;
    {
        Blocks& table = Table();
        std::lock_guard lock(table.mutex);
        const auto found = table.byHandle.find(Key(block));
        if (found == table.byHandle.end())
        {
            return block;
        }
        freed = std::move(found->second);
        table.byHandle.erase(found);
    }
    return nullptr;
}

HGLOBAL GlobalFromBytes(const void* bytes, std::size_t size)
{
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr)
    {
        return nullptr;
    }
    // Nothing is copied for size 0, so bytes may be null then.
    if (size > 0)
    {
        // No caller has the new handle yet, so nobody can have freed the block and the lock finds
        // it.
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
    }
    return block;
}
} // namespace wl
