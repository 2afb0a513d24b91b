#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace wl::detail
{
class ThreadContext;

// Maps live window ids to their threads without locks, so that posting,
// IsWindow and GetWindowThreadProcessId never wait (a real-time thread may
// post). Each id owns the slot id % kSlots; ids are chosen so that their slot
// is free. Writers hold the layer lock.
class WindowTable
{
public:
    static constexpr std::size_t kSlots = 1 << 16;

    // A new, never used id whose slot is free; 0 when every slot is taken.
    std::uint64_t AllocateId();
    void Insert(std::uint64_t id, ThreadContext* thread);
    void Remove(std::uint64_t id);
    // The thread of a live window, or null.
    ThreadContext* Find(std::uint64_t id) const;

private:
    struct Slot
    {
        std::atomic<std::uint64_t> id{0};
        std::atomic<ThreadContext*> thread{nullptr};
    };

    std::array<Slot, kSlots> m_slots;
    std::size_t m_count = 0;
};
} // namespace wl::detail
