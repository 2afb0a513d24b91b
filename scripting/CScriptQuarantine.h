#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

namespace Orvik::AngelScriptEngine
{
// Memory one engine's scripts may still reach through a reference after it
// was freed (an array's old buffer, a released object, a dictionary's erased
// entry, a string's buffer). Kept from reuse, outside the heap's charge,
// until no run of the engine is inside script code (CEngineLock), then
// released; past kQuarantineBytes the oldest is released at once.
class CScriptQuarantine
{
public:
    // Releases kept memory; final when its engine may be gone.
    using TRelease = void (*)(void* memory, bool final);

    CScriptQuarantine() = default;
    ~CScriptQuarantine();
    CScriptQuarantine(const CScriptQuarantine&) = delete;
    CScriptQuarantine& operator=(const CScriptQuarantine&) = delete;

    // Keeps the memory of the bytes; a stale reference into [begin,
    // begin + rangeBytes) is recognised by Holds meanwhile.
    void Keep(void* memory, std::size_t bytes, TRelease release, const void* begin, std::size_t rangeBytes);
    // Whether the address lies in a range of kept memory.
    bool Holds(const void* address) const;
    // Releases everything kept, also what the releases keep.
    void Empty();
    std::size_t GetBytes() const { return m_bytes.load(std::memory_order_relaxed); }

    // For benchmarks: with off, memory is released at once instead of kept.
    static void SwitchOffForTests(bool off);

private:
    struct SEntry
    {
        void* memory;
        std::size_t bytes;
        TRelease release;
        std::uintptr_t begin;
    };

    // Under the lock: takes the oldest entry out.
    SEntry TakeOldest();

    mutable std::mutex m_mutex;
    std::deque<SEntry> m_entries;
    // The ranges by their first address, to their end.
    std::map<std::uintptr_t, std::uintptr_t> m_ranges;
    std::atomic<std::size_t> m_bytes{0};
    std::atomic<bool> m_empty{true};
};
} // namespace Orvik::AngelScriptEngine
