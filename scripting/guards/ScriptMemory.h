#pragma once

#include "scripting/binding/AngelScript.h"
#include "scripting/guards/CScriptAssertionScope.h"
#include "scripting/guards/CScriptQuarantine.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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
    // The live script objects and the handle-holding slots of containers
    // counted in this heap (see kScriptReferences).
    std::size_t GetReferences() const { return m_references.load(std::memory_order_relaxed); }
    // Whether a script passed the limit since the last call.
    bool TakeLimitPassed() { return m_limitPassed.exchange(false, std::memory_order_relaxed); }

    // Adds the bytes when the heap stays within the limit with them (one
    // atomic step, so that threads sharing the heap never pass it together);
    // false, with nothing added, when it would not.
    bool Reserve(std::size_t bytes, std::size_t limit);
    // The same for references, within kScriptReferences.
    bool ReserveReferences(std::size_t references);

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
    // References more or fewer; AddReferences answers the heap's count.
    std::size_t AddReferences(std::size_t references)
    {
        return m_references.fetch_add(references, std::memory_order_relaxed) + references;
    }
    void DropReferences(std::size_t references)
    {
        m_references.fetch_sub(references, std::memory_order_relaxed);
    }

    // The references one block of the library counts: script objects are
    // blocks of their class's size and count one and one per member that
    // holds a reference; the weights are given by size (a block of a size no
    // class has counts none; one of a class's size counts as the class: its
    // weight is an upper bound). Replaces the weights of an earlier module.
    void SetBlockReferences(std::vector<std::pair<std::size_t, std::size_t>> weights);
    std::size_t GetBlockReferences(std::size_t size) const;
    void MarkLimitPassed() { m_limitPassed.store(true, std::memory_order_relaxed); }

    // The allocation epoch: each block records it when allocated. A run
    // advances it when it enters a script function or lets go of the
    // engine's lock holding references (only the lock's holder does), so
    // that a block allocated after that moment is told from older ones
    // (CScriptQuarantine::ReleaseAllocatedSince).
    std::uint64_t Epoch() const { return m_epoch.load(std::memory_order_relaxed); }
    std::uint64_t AdvanceEpoch()
    {
        const std::uint64_t next = m_epoch.load(std::memory_order_relaxed) + 1;
        m_epoch.store(next, std::memory_order_relaxed);
        return next;
    }

    // Where the blocks of the heap go when freed, until no run of its engine
    // is inside script code; its engine empties it (CEngineLock).
    CScriptQuarantine& Quarantine() { return m_quarantine; }
    // Called when the heap's engine is destroyed: what the quarantine holds
    // from then on is freed without its engine.
    void EngineGone() { m_quarantine.EngineGone(); }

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
        static void Leave(void* scope);

        CScriptHeap* m_heap;
        CScriptHeap* m_previous;
        bool m_left = false;
        CScriptAssertionScope::CCleanup m_cleanup{Leave, this};
    };

private:
    CScriptHeap() = default;
    ~CScriptHeap() = default;

    using TWeights = std::vector<std::pair<std::size_t, std::size_t>>;

    std::atomic<std::size_t> m_bytes{0};
    std::atomic<std::size_t> m_references{0};
    std::atomic<std::size_t> m_holders{1};
    std::atomic<bool> m_limitPassed{false};
    std::atomic<std::uint64_t> m_epoch{1};
    // Sorted by size; published once made and kept while the heap lives,
    // since a script thread may read them while a new module's replace them.
    std::atomic<const TWeights*> m_weights{nullptr};
    std::mutex m_weightsMutex;
    std::vector<std::unique_ptr<const TWeights>> m_allWeights;
    // Last: emptied before the heap's other members go.
    CScriptQuarantine m_quarantine;
};

// While it lives, blocks the script library allocates on this thread count
// no references: compiling and registering make blocks that are no script
// objects.
class CUncountedBlocks
{
public:
    CUncountedBlocks();
    ~CUncountedBlocks();
    CUncountedBlocks(const CUncountedBlocks&) = delete;
    CUncountedBlocks& operator=(const CUncountedBlocks&) = delete;

private:
    static void Leave(void* scope);

    bool m_left = false;
    CScriptAssertionScope::CCleanup m_cleanup{Leave, this};
};

// While it lives, the array add-on's buffers allocated on this thread belong
// to an array of the given type: when its elements hold references, each
// slot of a buffer counts one. (Every array object counts one: it holds
// its type.)
class CArrayBlocks
{
public:
    explicit CArrayBlocks(const asITypeInfo& arrayType);
    ~CArrayBlocks();
    CArrayBlocks(const CArrayBlocks&) = delete;
    CArrayBlocks& operator=(const CArrayBlocks&) = delete;

private:
    static void Leave(void* scope);

    bool m_previous;
    const asITypeInfo* m_previousType;
    CScriptAssertionScope::CCleanup m_cleanup{Leave, this};
};

// While it lives, the array add-on's allocations on this thread are granted
// as those of its constructors are (counted, "Out of memory" past the
// limit): for add-on code that takes no refusal and runs no script code.
class CGrantedArrayBlocks
{
public:
    CGrantedArrayBlocks();
    ~CGrantedArrayBlocks();
    CGrantedArrayBlocks(const CGrantedArrayBlocks&) = delete;
    CGrantedArrayBlocks& operator=(const CGrantedArrayBlocks&) = delete;

private:
    static void Leave(void* scope);

    bool m_left = false;
    CScriptAssertionScope::CCleanup m_cleanup{Leave, this};
};

// Makes the script library and its array add-on allocate through our
// counting functions. The library's own allocations always succeed; once the
// current heap passes its limit, the script running on this thread gets the
// exception "Out of memory" and an array growth that would pass it is
// refused (an array's constructor is not: see AllocateArray). The
// same for references: a script object made by the script's own code, where
// the library takes no exception, stops the run instead.
// Runs once, before the first engine is made.
void InstallScriptMemoryFunctions();

// Whether the bytes more would pass the limit of the heap current on this
// thread (false without one); the array factories and resize ask before
// anything changes. Bytes that fit are reserved as AdmitHeapBytes reserves
// them. A request the heap does not take at first has the engine of the
// running script collect its garbage in steps, asked again every few steps,
// at most kCollectionSteps (not while a collection runs on this thread).
// The same for references more within kScriptReferences.
bool WouldPassScriptHeapLimit(std::size_t bytes, std::size_t references = 0);

// Frees a block the array add-on allocated through the functions above (the
// add-on keeps one per array type in the type's user data).
void FreeScriptArrayBlock(void* block);

// The references a block of the size counts in the heap current on this
// thread (CScriptHeap::GetBlockReferences; none without a heap).
std::size_t GetBlockReferences(std::size_t size);

// Keeps memory that scripts may still reach (see CScriptQuarantine) in the
// quarantine of the heap current on this thread, its bytes counting its
// bookkeeping; false without one, when the caller frees it itself.
bool KeepInQuarantine(CScriptQuarantine::SKept& kept, std::size_t bytes, std::uint16_t kind);
// Whether the address lies in memory that the quarantine of the heap current
// on this thread keeps: a stale reference, whose writes are dropped.
bool IsQuarantined(const void* address);

// Bytes the script library holds now, in the whole process.
std::size_t GetScriptHeapBytes();

// Whether the heap current on this thread takes the bytes more within its
// limit; when it does not, the script running on this thread gets "Out of
// memory". Admitted bytes are reserved in the heap at once; the allocations
// and charges that follow on this thread draw on the reservation before they
// add bytes of their own, and what is left of it goes with the thread's next
// admission or when the thread leaves the heap. The same for references.
bool AdmitHeapBytes(std::size_t bytes, std::size_t references = 0);
// The same, collecting garbage first when the heap does not take them at
// first (as WouldPassScriptHeapLimit): for a caller that has changed
// nothing yet.
bool AdmitHeapBytesCollecting(std::size_t bytes, std::size_t references);

// Memory that scripts hold outside the script library (string buffers,
// dictionary entries), by its holder, with the references it holds. A holder's bytes, with the record kept
// of them, are charged to the heap current when it is first charged (none:
// they are not counted) and go back to that heap, whichever thread refunds
// them.
// A new holder: a record left at its address by a holder freed without a
// refund is refunded first.
void HoldBytes(const void* holder, std::size_t bytes, std::size_t references = 0);
// More bytes for a holder (a holder not known yet: as HoldBytes).
void ChargeHeldBytes(const void* holder, std::size_t bytes, std::size_t references = 0);
// Refunds at most the bytes and references the holder was charged.
void RefundHeldBytes(const void* holder, std::size_t bytes, std::size_t references = 0);
void ForgetHeldBytes(const void* holder);

// References held while it lives, charged to the heap current when made.
class CHeldReferences
{
public:
    explicit CHeldReferences(std::size_t references) { HoldBytes(this, 0, references); }
    ~CHeldReferences() { ForgetHeldBytes(this); }
    CHeldReferences(const CHeldReferences&) = delete;
    CHeldReferences& operator=(const CHeldReferences&) = delete;

private:
    static void Leave(void* scope) { ForgetHeldBytes(scope); }

    CScriptAssertionScope::CCleanup m_cleanup{Leave, this};
};
} // namespace Orvik::AngelScriptEngine
