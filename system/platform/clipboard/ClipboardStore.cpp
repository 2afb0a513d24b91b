/*
 * Keeps the process's clipboard in one shared Store, holding either blocks set here or data that
 * another program offers through the back-end. A thread opens the clipboard, empties, sets or
 * reads it, and closes it; the close offers changed data to other programs. Replaced blocks are
 * retired rather than freed, and the next open that takes the clipboard frees them. Back-end calls
 * are made with the mutex released, so state read before such a call may have changed after it.
 */
#include "system/platform/clipboard/ClipboardStore.h"

#include "system/platform/clipboard/GlobalMemory.h"
#include "system/platform/clipboard/ITransferBackend.h"
#include "system/platform/clipboard/TargetMapping.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace wl
{
namespace
{
using Entries = std::vector<std::pair<UINT, HGLOBAL>>;

// Every field but sequence is accessed under mutex, which is held briefly inside each call. held
// and holder form the longer lock between OpenClipboard and CloseClipboard. While external is
// true, owned is empty: a takeover retires our blocks, and SetClipboardData clears external before
// it adds one.
struct Store
{
    std::mutex mutex;
    bool held = false;
    std::thread::id holder;
    // Our blocks in the order they were set.
    Entries owned;
    // Another program owns the clipboard; fetched caches its data by format.
    bool external = false;
    Entries fetched;
    // Counts takeovers by other programs, so that a fetch made without the mutex can tell whether
    // its data is still current.
    std::uint64_t generation = 0;
    // Blocks taken off the clipboard, freed at the next OpenClipboard.
    std::vector<HGLOBAL> retired;
    // Our data changed while open: offered to other programs at the close.
    bool claimPending = false;
    ITransferBackend* backend = nullptr;
    // Atomic so that the sequence number can be read without the mutex.
    std::atomic<DWORD> sequence{0};
};

// Leaky: the clipboard may be used from static destructors.
Store& TheStore()
{
    static Store* const store = new Store;
    return *store;
}

// The caller holds the store's mutex.
bool HeldHere(const Store& store)
{
    return store.held && store.holder == std::this_thread::get_id();
}

// Moves the blocks to the retired list instead of freeing them, because callers may still use
// handles they got from GetClipboardData. The caller holds the mutex.
void Retire(Store& store, Entries& entries)
{
    for (const auto& entry : entries)
    {
        store.retired.push_back(entry.second);
    }
    entries.clear();
}

HGLOBAL Find(const Entries& entries, UINT format)
{
    for (const auto& entry : entries)
    {
        if (entry.first == format)
        {
            return entry.second;
        }
    }
    return nullptr;
}

// The formats on the clipboard, in order; the external ones from the
// back-end's targets (asked without the store's lock).
std::vector<UINT> CurrentFormats(Store& store)
{
    ITransferBackend* backend = nullptr;
    {
        std::lock_guard lock(store.mutex);
        if (!store.external)
        {
            std::vector<UINT> formats;
            for (const auto& entry : store.owned)
            {
                formats.push_back(entry.first);
            }
            return formats;
        }
        backend = store.backend;
    }
    return backend != nullptr ? FormatsOfTargets(backend->ExternalClipboardTargets()) : std::vector<UINT>();
}

// Tries the format's targets in the order TargetsOfFormat gives them and takes the first one that
// is offered, fetched and converted. Runs without the mutex and locks it only to file the new
// block; backend and generation were read together beforehand.
HGLOBAL FetchExternal(Store& store, UINT format, ITransferBackend* backend, std::uint64_t generation)
{
    const std::vector<std::string> offered = backend->ExternalClipboardTargets();
    for (const std::string& target : TargetsOfFormat(format))
    {
        if (std::find(offered.begin(), offered.end(), target) == offered.end())
        {
            continue;
        }
        std::vector<BYTE> bytes;
        std::vector<BYTE> block;
        if (!backend->FetchClipboardTarget(target, bytes) || !BlockFromTarget(format, target, bytes, block))
        {
            continue;
        }
        const HGLOBAL handle = GlobalFromBytes(block.data(), block.size());
        if (handle == nullptr)
        {
            return nullptr;
        }
        std::lock_guard lock(store.mutex);
        // The block is cached only if no takeover happened during the fetch. If generation was 4
        // at the start and is 5 now, the data is stale: the caller still gets its handle, but the
        // block is already retired and goes at the next open that frees.
        if (store.external && store.generation == generation)
        {
            store.fetched.emplace_back(format, handle);
        }
        else
        {
            store.retired.push_back(handle);
        }
        return handle;
    }
    return nullptr;
}
} // namespace

BOOL OpenClipboard(HWND)
{
    Store& store = TheStore();
    std::vector<HGLOBAL> freed;
    {
        std::lock_guard lock(store.mutex);
        if (store.held)
        {
            // Opening again on the same thread succeeds but is not counted, so a single
            // CloseClipboard releases the clipboard. It also frees nothing, which keeps handles
            // from the first open usable.
            return store.holder == std::this_thread::get_id() ? 1 : 0;
        }
        store.held = true;
        store.holder = std::this_thread::get_id();
        // The list is swapped out so that the blocks are freed after the mutex is released.
        freed.swap(store.retired);
    }
    for (const HGLOBAL block : freed)
    {
        GlobalFree(block);
    }
    return 1;
}

BOOL CloseClipboard()
{
    Store& store = TheStore();
    ITransferBackend* claimant = nullptr;
    {
        std::lock_guard lock(store.mutex);
        if (!HeldHere(store))
        {
            return 0;
        }
        // The clipboard is released before the claim below, so the back-end is called with neither
        // the mutex nor the clipboard held.
        store.held = false;
        if (store.claimPending)
        {
            store.claimPending = false;
            claimant = store.backend;
        }
    }
    if (claimant != nullptr)
    {
        // Called outside the mutex: std::mutex is not recursive, so a back-end that called into
        // the store from here would otherwise deadlock.
        claimant->ClaimClipboard();
    }
    return 1;
}

BOOL EmptyClipboard()
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (!HeldHere(store))
    {
        return 0;
    }
    Retire(store, store.owned);
    Retire(store, store.fetched);
    // Emptying also ends another program's ownership, so the clipboard becomes ours even before a
    // block is set.
    store.external = false;
    store.claimPending = true;
    ++store.sequence;
    return 1;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL block)
{
    Store& store = TheStore();
    // Locking serves as a test that the block is usable, and it is undone at once. On each NULL
    // answer of this function the store has kept nothing, so the block stays with the caller.
    if (format == 0 || GlobalLock(block) == nullptr)
    {
        return nullptr;
    }
    GlobalUnlock(block);
    std::lock_guard lock(store.mutex);
    if (!HeldHere(store))
    {
        return nullptr;
    }
    // Setting data without EmptyClipboard over another program's data drops the cached blocks and
    // makes the clipboard ours.
    if (store.external)
    {
        Retire(store, store.fetched);
        store.external = false;
    }
    const auto existing = std::find_if(store.owned.begin(), store.owned.end(),
                                       [format](const auto& entry) { return entry.first == format; });
    if (existing != store.owned.end())
    {
        store.retired.push_back(existing->second);
        // Replaced in place, so the format keeps its position in the enumeration.
        existing->second = block;
    }
    else
    {
        store.owned.emplace_back(format, block);
    }
    store.claimPending = true;
    ++store.sequence;
    return block;
}

HGLOBAL GetClipboardData(UINT format)
{
    Store& store = TheStore();
    ITransferBackend* backend = nullptr;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(store.mutex);
        if (!HeldHere(store) || format == 0)
        {
            return nullptr;
        }
        // Our own data is answered under the mutex. External data comes from the cache, or is
        // fetched after the mutex is released.
        if (!store.external)
        {
            return Find(store.owned, format);
        }
        if (const HGLOBAL cached = Find(store.fetched, format))
        {
            return cached;
        }
        backend = store.backend;
        generation = store.generation;
    }
    return backend != nullptr ? FetchExternal(store, format, backend, generation) : nullptr;
}

UINT EnumClipboardFormats(UINT format)
{
    Store& store = TheStore();
    {
        std::lock_guard lock(store.mutex);
        if (!HeldHere(store))
        {
            return 0;
        }
    }
    // The list is built anew on each call, so every step of an enumeration over external data asks
    // the back-end again.
    const std::vector<UINT> formats = CurrentFormats(store);
    if (format == 0)
    {
        return formats.empty() ? 0 : formats.front();
    }
    const auto found = std::find(formats.begin(), formats.end(), format);
    // With formats 13 and 15, passing 0 gives 13, 13 gives 15 and 15 gives 0. A format that is not
    // in the list also ends the enumeration.
    return found == formats.end() || found + 1 == formats.end() ? 0 : *(found + 1);
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    const std::vector<UINT> formats = CurrentFormats(TheStore());
    return format != 0 && std::find(formats.begin(), formats.end(), format) != formats.end() ? 1 : 0;
}

DWORD GetClipboardSequenceNumber()
{
    return TheStore().sequence.load();
}

void SetTransferBackend(ITransferBackend* backend)
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.backend = backend;
}

ITransferBackend* TransferBackend()
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.backend;
}

// Works whether or not a thread has the clipboard open, since the change comes from outside.
void NotifyExternalClipboardChange()
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    Retire(store, store.owned);
    Retire(store, store.fetched);
    store.external = true;
    // Dropping the pending claim keeps the next close from taking the clipboard back from the
    // program that just took it.
    store.claimPending = false;
    ++store.generation;
    ++store.sequence;
}

// Uses the first block, in the order set, whose format can be given as the target. Its bytes are
// copied under the mutex so that the conversion can run without it, even if the block is retired
// and freed meanwhile.
bool ServeClipboardTarget(const std::string& target, std::vector<BYTE>& bytes)
{
    Store& store = TheStore();
    UINT format = 0;
    std::vector<BYTE> block;
    {
        std::lock_guard lock(store.mutex);
        if (store.external)
        {
            return false;
        }
        for (const auto& [entryFormat, handle] : store.owned)
        {
            const std::vector<std::string> targets = TargetsOfFormat(entryFormat);
            if (std::find(targets.begin(), targets.end(), target) != targets.end())
            {
                format = entryFormat;
                const auto* data = static_cast<const BYTE*>(GlobalLock(handle));
                block.assign(data, data + GlobalSize(handle));
                GlobalUnlock(handle);
                break;
            }
        }
    }
    // Format 0 means nothing matched; SetClipboardData refuses 0, so no block is stored under it.
    return format != 0 && TargetFromBlock(format, target, block.data(), block.size(), bytes);
}

// Targets follow the order of the blocks, and one shared by two formats is listed twice.
std::vector<std::string> OwnClipboardTargets()
{
    Store& store = TheStore();
    std::vector<std::string> targets;
    std::lock_guard lock(store.mutex);
    if (store.external)
    {
        return targets;
    }
    for (const auto& entry : store.owned)
    {
        for (std::string& target : TargetsOfFormat(entry.first))
        {
            targets.push_back(std::move(target));
        }
    }
    return targets;
}
} // namespace wl
