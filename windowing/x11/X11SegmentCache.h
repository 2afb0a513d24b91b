#pragma once

#include <cstddef>

namespace wl::x11
{
// A shared-memory segment mapped into the process (already marked for
// removal: the system frees it once every side detached).
struct SharedSegment
{
    int id = -1;
    unsigned char* address = nullptr;
    std::size_t size = 0;
};

// The segment a released shared image leaves is kept for the process (the
// larger one, up to kMaxKeptSegment), so that the next image of at most its
// size, on any connection, writes into pages already mapped: new memory costs
// a page fault per page at the first frame of each editor.
constexpr std::size_t kMaxKeptSegment = std::size_t{16} << 20;

// The kept segment when it holds the size (it is no longer kept), else one
// with id -1.
SharedSegment TakeKeptSegment(std::size_t size);
// A new segment of the size; id -1 when the system refuses one.
SharedSegment NewSegment(std::size_t size);
// Keeps the segment, detached from every connection, or frees it.
void KeepSegment(SharedSegment segment);
// Unmaps the segment.
void FreeSegment(SharedSegment segment);
} // namespace wl::x11
