#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Orvik::AngelScriptEngine
{
// Memory one engine's scripts may still reach through a reference after it
// was freed (a script object, an array's old buffer, a dictionary's erased
// entry, a string's buffer). Kept from reuse, outside the heap's charge,
// until no run of the engine can hold a reference into it (CEngineLock), then
// released; past kQuarantineBytes the oldest is released at once. Its
// bookkeeping lives in the memory it keeps (SKept: in place of a block's
// header), so the bytes kept include it and keeping allocates nothing. What
// it keeps is marked in CKeptMemoryMap when Holds is first asked after it was
// kept: a loop that writes no string or dictionary value marks nothing.
class CScriptQuarantine
{
public:
    static constexpr unsigned kKindShift = 48;
    static constexpr std::size_t kBytesMask = (std::size_t(1) << kKindShift) - 1;
    // Set in bytesAndKind while the piece's range is marked.
    static constexpr std::size_t kMarked = std::size_t(1) << 63;
    static constexpr std::size_t kKindMask = (kMarked - 1) >> kKindShift;

    // The bookkeeping of one piece of kept memory, inside it: its bytes,
    // its kind, whether it is marked, the next piece and the allocation
    // epoch of the memory (0: unknown, as old as any).
    struct SKept
    {
        std::size_t bytesAndKind = 0;
        SKept* next = nullptr;
        std::uint64_t epoch = 0;
    };
    // What the quarantine asks of the pieces of one kind.
    struct SKind
    {
        // The range a stale reference may reach (begin null: none).
        void (*range)(const SKept& kept, const void*& begin, std::size_t& bytes);
        // Frees it; final when its engine may be gone.
        void (*release)(SKept& kept, bool final);
        // When not null: lets go of what stale writes left in it (handles),
        // which may read memory of other pieces; every piece released
        // together is cleared before the first is freed.
        void (*clear)(SKept& kept, bool final) = nullptr;
    };
    // A kind of kept memory, for the process's lifetime (a few are known).
    static std::uint16_t AddKind(const SKind& kind);
    static std::size_t BytesOf(const SKept& kept) { return kept.bytesAndKind & kBytesMask; }

    CScriptQuarantine() = default;
    ~CScriptQuarantine();
    CScriptQuarantine(const CScriptQuarantine&) = delete;
    CScriptQuarantine& operator=(const CScriptQuarantine&) = delete;

    // Keeps the piece whose bookkeeping this is, of the bytes (bookkeeping
    // included), the kind and the allocation epoch. A piece larger than
    // kQuarantineBytes is kept too, alone: the older ones go.
    void Keep(SKept& kept, std::size_t bytes, std::uint16_t kind, std::uint64_t epoch = 0);
    // Whether the address lies in a range of kept memory: this quarantine's,
    // or another's that it marked already.
    bool Holds(const void* address);
    // Releases everything kept, also what the releases keep.
    void Empty();
    // Releases the pieces of memory allocated at or after the epoch: no
    // reference into them can be held. Pieces looked at by an earlier call
    // whose epochs all lie below it are not looked at again.
    void ReleaseAllocatedSince(std::uint64_t epoch);
    std::size_t GetBytes() const { return m_bytes.load(std::memory_order_relaxed); }
    // Its engine is destroyed: what it holds from then on is released as
    // without one.
    void EngineGone() { m_engineGone.store(true, std::memory_order_relaxed); }

    // For benchmarks: with off, memory is released at once instead of kept.
    static void SwitchOffForTests(bool off);

private:
    // Clears the pieces of a chain (SKind::clear) and answers its last one.
    static SKept* ClearChain(SKept* first, bool final);
    // Frees the pieces of a chain already cleared, unmarking the marked ones.
    static void FreeChain(SKept* first, bool final);
    static void ReleaseChain(SKept* first, bool final);
    // Under the lock: takes the oldest piece out.
    SKept* TakeOldest();

    std::mutex m_mutex;
    // Oldest first; from m_firstUnmarked on (null: none) not marked yet.
    SKept* m_first = nullptr;
    SKept* m_last = nullptr;
    SKept* m_firstUnmarked = nullptr;
    // The pieces up to this one (null: none) were looked at by
    // ReleaseAllocatedSince and kept; their epochs lie below m_scannedBelow.
    SKept* m_lastScanned = nullptr;
    std::uint64_t m_scannedBelow = 0;
    std::atomic<bool> m_unmarked{false};
    std::atomic<std::size_t> m_bytes{0};
    std::atomic<bool> m_engineGone{false};
};
} // namespace Orvik::AngelScriptEngine
