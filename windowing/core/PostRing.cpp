/*
 * Passes messages between threads without locks. For a given position, a cell's sequence equal to
 * it means free and one more means filled; popping adds a whole lap, which frees the cell for the
 * next round.
 */
#include "windowing/core/PostRing.h"

namespace wl::detail
{
PostRing::PostRing() : m_cells(new Cell[kCapacity])
{
    for (std::size_t i = 0; i < kCapacity; ++i)
    {
        m_cells[i].sequence.store(i, std::memory_order_relaxed);
    }
}

bool PostRing::TryPush(const MSG& message)
{
    std::size_t position = m_enqueue.load(std::memory_order_relaxed);
    for (;;)
    {
        Cell& cell = m_cells[position % kCapacity];
        const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
        // Position 4096 falls on cell 0: while its first message is unread the sequence is 1, the
        // difference is -4095 and the ring is full.
        const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (difference == 0)
        {
            if (m_enqueue.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.message = message;
                // Publishes the message: the release pairs with the acquire in TryPop.
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
        {
            return false;
        }
        else
        {
            position = m_enqueue.load(std::memory_order_relaxed);
        }
    }
}

bool PostRing::TryPop(MSG& message)
{
    Cell& cell = m_cells[m_dequeue % kCapacity];
    const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
    // Also fails while a producer has claimed the cell but not yet published it.
    if (sequence != m_dequeue + 1)
    {
        return false;
    }
    message = cell.message;
    cell.sequence.store(m_dequeue + kCapacity, std::memory_order_release);
    ++m_dequeue;
    return true;
}
} // namespace wl::detail
