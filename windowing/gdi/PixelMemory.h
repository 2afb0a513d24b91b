#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace wl::detail
{
// Frees pixel memory of the size it was taken with.
struct PixelMemoryDeleter
{
    std::size_t bytes = 0;
    void operator()(std::uint8_t* pixels) const;
};

using PixelMemory = std::unique_ptr<std::uint8_t[], PixelMemoryDeleter>;

// Zeroed memory for pixels, empty when there is none. Small blocks come
// from calloc; larger ones from the thread's pixel arena when it has one,
// else they are mapped from the system as fresh zero pages (never cleared
// by hand), on huge pages where they span one, each page faulted in by the
// thread that first writes it.
PixelMemory AllocatePixelMemory(std::size_t bytes);
// A fresh mapping of the bytes, null on failure. One of a huge page or more
// starts on a huge-page boundary, so that huge pages can back all of it but
// a last partial one.
void* MapHugePageAligned(std::size_t bytes);
} // namespace wl::detail
