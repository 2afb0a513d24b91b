#pragma once

#include "scripting/AngelScript.h"

#include <atomic>
#include <cstddef>

namespace Orvik::AngelScriptEngine
{
// The bytes that one engine's scripts hold through the script library. The
// library's allocations are charged to the heap current on the calling
// thread; a block gives its bytes back to the heap it was charged to,
// whichever thread frees it. A heap lives while its owner or a block holds it.
class CScriptHeap
{
public:
    // A new heap held by the caller.
    static CScriptHeap* Create() { return new CScriptHeap(); }
    void Hold() { m_holders.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    std::size_t GetBytes() const { return m_bytes.load(std::memory_order_relaxed); }
    // Whether a script passed the limit since the last call.
    bool TakeLimitPassed() { return m_limitPassed.exchange(false, std::memory_order_relaxed); }

    // Adds the bytes when the heap stays within the limit with them (one
    // atomic step, so that threads sharing the heap never pass it together);
    // false, with nothing added, when it would not.
    bool Reserve(std::size_t bytes, std::size_t limit);

    // For the allocation functions: a block of the size holds the heap.
    void Charge(std::size_t bytes);
    void Refund(std::size_t bytes);
    // Bytes more or fewer in an allocation that already holds the heap;
    // Grow answers the heap's bytes with them.
    std::size_t Grow(std::size_t bytes)
    {
        return m_bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    }
    void Shrink(std::size_t bytes) { m_bytes.fetch_sub(bytes, std::memory_order_relaxed); }
    void MarkLimitPassed() { m_limitPassed.store(true, std::memory_order_relaxed); }

    // Makes a heap current on this thread for its lifetime (null: none) and
    // holds it meanwhile; puts the previous one back.
    class CScope
    {
    public:
        explicit CScope(CScriptHeap* heap);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CScriptHeap* m_heap;
        CScriptHeap* m_previous;
    };

private:
    CScriptHeap() = default;
    ~CScriptHeap() = default;

    std::atomic<std::size_t> m_bytes{0};
    std::atomic<std::size_t> m_holders{1};
    std::atomic<bool> m_limitPassed{false};
};

// Makes the script library and its array add-on allocate through our
// counting functions. The library's own allocations always succeed; once the
// current heap passes its limit, the script running on this thread gets the
// exception "Out of memory" and an array that would pass it is refused.
// Runs once, before the first engine is made.
void InstallScriptMemoryFunctions();

// Whether the bytes more would pass the limit of the heap current on this
// thread (false without one); the array factories and resize ask before
// anything changes. Bytes that fit are reserved as AdmitHeapBytes reserves
// them. A request the heap does not take at first has the engine of the
// running script collect its garbage in full, once, and is then asked again
// (not while a collection runs on this thread).
bool WouldPassScriptHeapLimit(std::size_t bytes);

// Frees a block the array add-on allocated through the functions above (the
// add-on keeps one per array type in the type's user data).
void FreeScriptArrayBlock(void* block);

// Makes a script whose array was refused by an exception get "Out of
// memory", with nothing of the array left behind.
int HandleScriptMemoryExceptions(asIScriptEngine& engine);

// Bytes the script library holds now, in the whole process.
std::size_t GetScriptHeapBytes();

// Whether the heap current on this thread takes the bytes more within its
// limit; when it does not, the script running on this thread gets "Out of
// memory". Admitted bytes are reserved in the heap at once; the allocations
// and charges that follow on this thread draw on the reservation before they
// add bytes of their own, and what is left of it goes with the thread's next
// admission or when the thread leaves the heap.
bool AdmitHeapBytes(std::size_t bytes);

// Memory that scripts hold outside the script library (string buffers,
// dictionary entries), by its holder. A holder's bytes, with the record kept
// of them, are charged to the heap current when it is first charged (none:
// they are not counted) and go back to that heap, whichever thread refunds
// them.
// A new holder: a record left at its address by a holder freed without a
// refund is refunded first.
void HoldBytes(const void* holder, std::size_t bytes);
// More bytes for a holder (a holder not known yet: as HoldBytes).
void ChargeHeldBytes(const void* holder, std::size_t bytes);
// Refunds at most the bytes the holder was charged.
void RefundHeldBytes(const void* holder, std::size_t bytes);
void ForgetHeldBytes(const void* holder);
} // namespace Orvik::AngelScriptEngine
