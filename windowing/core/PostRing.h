#pragma once

#include "windowing/core/Types.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace wl::detail
{
// The pre-allocated ring that takes posts from other threads: many producers
// that never block (a full ring refuses), one consumer (the owning thread).
// Each cell carries a sequence number that tells producers and the consumer
// whose turn it is.
class PostRing
{
public:
    static constexpr std::size_t kCapacity = 4096;

    PostRing();

    // Any thread; false when the ring is full.
    bool TryPush(const MSG& message);
    // The owning thread only; false when the ring is empty.
    bool TryPop(MSG& message);

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence;
        MSG message;
    };

    std::unique_ptr<Cell[]> m_cells;
    alignas(64) std::atomic<std::size_t> m_enqueue{0};
    alignas(64) std::size_t m_dequeue = 0;
};
} // namespace wl::detail
