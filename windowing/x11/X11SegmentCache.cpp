/*
 * Holds at most one released shared-memory segment for the whole process, so that a later image
 * can reuse its mapping. Taking empties the slot and makes the caller the owner; keeping gives
 * ownership back, and whichever segment loses the comparison is freed. A mutex guards the slot,
 * since connections on several threads may share it.
 */
#include "windowing/x11/X11SegmentCache.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <mutex>

namespace wl::x11
{
namespace
{
// Frees the kept segment when the module is unloaded.
struct KeptSegment
{
    ~KeptSegment() { FreeSegment(segment); }

    std::mutex mutex;
    SharedSegment segment;
};

KeptSegment& Kept()
{
    static KeptSegment kept;
    return kept;
}
} // namespace

SharedSegment TakeKeptSegment(std::size_t size)
{
    KeptSegment& kept = Kept();
    std::lock_guard lock(kept.mutex);
    if (kept.segment.id < 0 || kept.segment.size < size)
    {
        return SharedSegment{};
    }
    const SharedSegment taken = kept.segment;
    kept.segment = SharedSegment{};
    return taken;
}

SharedSegment NewSegment(std::size_t size)
{
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
    {
        return SharedSegment{};
    }
    void* const address = shmat(id, nullptr, 0);
    // shmat reports failure as -1, not as null.
    if (address == reinterpret_cast<void*>(-1))
    {
        shmctl(id, IPC_RMID, nullptr);
        return SharedSegment{};
    }
    return SharedSegment{id, static_cast<unsigned char*>(address), size};
}

void KeepSegment(SharedSegment segment)
{
    if (segment.id < 0)
    {
        return;
    }
    // The newcomer is freed unless it wins the slot. Against a kept 8 MiB, 12 MiB replaces it,
    // while 8 MiB or 20 MiB is freed itself.
    SharedSegment freed = segment;
    {
        KeptSegment& kept = Kept();
        std::lock_guard lock(kept.mutex);
        if (segment.size <= kMaxKeptSegment && segment.size > kept.segment.size)
        {
            freed = kept.segment;
            kept.segment = segment;
        }
    }
    FreeSegment(freed);
}

void FreeSegment(SharedSegment segment)
{
    if (segment.id >= 0)
    {
        // Marking does not end the mapping; shmdt does.
        shmctl(segment.id, IPC_RMID, nullptr);
        shmdt(segment.address);
    }
}
} // namespace wl::x11
