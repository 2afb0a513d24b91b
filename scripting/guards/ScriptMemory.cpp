#include "scripting/guards/ScriptMemory.h"

#include "scripting/binding/AngelScript.h"
#include "scripting/guards/CRunBudget.h"
#include "scripting/guards/ScriptCollection.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptReferences.h"

#include <scriptarray.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace Orvik::AngelScriptEngine
{
namespace
{
std::atomic<std::size_t> processBytes{0};
thread_local CScriptHeap* currentHeap = nullptr;
// Set while this thread raises "Out of memory": the library allocates for
// the exception itself.
thread_local bool raising = false;

// Each block starts with its size, its heap, the references it counts there
// and the heap's epoch when it was allocated (CScriptHeap::Epoch), in a
// header that keeps malloc's alignment; in the quarantine the header holds
// its bookkeeping instead. The references share a word with the
// size: a number of them, or kSlotReferences for an array buffer whose every
// slot counts one.
struct SBlockHeader
{
    std::size_t sizeAndReferences;
    CScriptHeap* heap;
    std::uint64_t epoch;
};
constexpr std::size_t kHeader = 2 * alignof(std::max_align_t);
static_assert(sizeof(SBlockHeader) <= kHeader && sizeof(CScriptQuarantine::SKept) <= kHeader);
constexpr unsigned kSizeBits = 48;
constexpr std::size_t kSizeMask = (std::size_t(1) << kSizeBits) - 1;
constexpr std::size_t kSlotReferences = 0xFFFF;
// The most references one block other than such a buffer counts.
constexpr std::size_t kMostBlockReferences = kSlotReferences - 1;

// The references a block of the size marked so counts.
std::size_t ReferencesOf(std::size_t size, std::size_t mark)
{
    return mark == kSlotReferences ? size / sizeof(void*) : mark;
}

// Set while blocks count no references (CUncountedBlocks).
thread_local unsigned uncounted = 0;
// Set while the buffers allocated belong to an array whose slots hold
// references (CArrayBlocks).
thread_local bool slotsHoldReferences = false;
// The array type of those buffers. Such a buffer keeps it in a second header
// before the first, for its release from the quarantine.
thread_local const asITypeInfo* slotsArrayType = nullptr;

// Bytes reserved by this thread's last admission and not drawn on yet, in
// the heap current then (which the scope that made it current holds).
struct SReservation
{
    CScriptHeap* heap = nullptr;
    std::size_t bytes = 0;
    std::size_t references = 0;
};
thread_local SReservation reservation;
// Set while this thread collects garbage for an admission.
thread_local bool collecting = false;

void DropReservation()
{
    if (reservation.heap != nullptr)
    {
        reservation.heap->Shrink(reservation.bytes);
        reservation.heap->DropReferences(reservation.references);
    }
    reservation = {};
}

// The part of the amount (bytes or references) that this thread's
// reservation in the heap covers, taken from it.
std::size_t DrawReserved(const CScriptHeap* heap, std::size_t amount, std::size_t SReservation::*part)
{
    if (heap == nullptr || reservation.heap != heap)
    {
        return 0;
    }
    const std::size_t drawn = std::min(amount, reservation.*part);
    reservation.*part -= drawn;
    return drawn;
}

// Counts the references in the heap, drawing on the reservation first;
// false when the bound is passed with them (they are counted anyway).
bool CountReferencesWithin(CScriptHeap* heap, std::size_t references)
{
    if (heap == nullptr || references == 0)
    {
        return true;
    }
    const std::size_t added = references - DrawReserved(heap, references, &SReservation::references);
    if (added == 0 || heap->AddReferences(added) <= kScriptReferences)
    {
        return true;
    }
    heap->MarkLimitPassed();
    return false;
}

// A block of the total size whose bytes and references (marked as in the
// header) are already counted in its heap.
void* AllocateBlock(std::size_t total, CScriptHeap* heap, std::size_t mark)
{
    const bool typed = heap != nullptr && mark == kSlotReferences;
    auto* block = static_cast<unsigned char*>(std::malloc(typed ? total + kHeader : total));
    if (block == nullptr)
    {
        // The library cannot go on without memory, and neither can the process.
        std::fputs("Out of memory in the script library\n", stderr);
        std::abort();
    }
    if (typed)
    {
        new (block) const asITypeInfo*(slotsArrayType);
        block += kHeader;
    }
    new (block) SBlockHeader{total | (heap != nullptr ? mark << kSizeBits : 0), heap,
                             heap != nullptr ? heap->Epoch() : 0};
    processBytes.fetch_add(total, std::memory_order_relaxed);
    if (heap != nullptr)
    {
        heap->Hold();
    }
    return block + kHeader;
}

// Counts the bytes in the current heap, drawing on the reservation first;
// false when the heap is passed with them (they are counted anyway).
bool CountWithin(std::size_t bytes)
{
    CScriptHeap* heap = currentHeap;
    if (heap == nullptr)
    {
        return true;
    }
    const std::size_t added = bytes - DrawReserved(heap, bytes, &SReservation::bytes);
    if (added == 0)
    {
        return true;
    }
    if (heap->Grow(added) <= GetScriptLimits().heapBytes)
    {
        return true;
    }
    heap->MarkLimitPassed();
    return false;
}

// Counts the bytes and references in the current heap, drawing on the
// reservation first, only when the heap takes them; false, with nothing
// counted, when not.
bool CountIfWithin(std::size_t bytes, std::size_t references)
{
    CScriptHeap* heap = currentHeap;
    if (heap == nullptr)
    {
        return true;
    }
    const std::size_t drawn = DrawReserved(heap, bytes, &SReservation::bytes);
    const std::size_t drawnReferences = DrawReserved(heap, references, &SReservation::references);
    if (heap->Reserve(bytes - drawn, GetScriptLimits().heapBytes))
    {
        if (heap->ReserveReferences(references - drawnReferences))
        {
            return true;
        }
        heap->Shrink(bytes - drawn);
    }
    reservation.bytes += drawn;
    reservation.references += drawnReferences;
    heap->MarkLimitPassed();
    return false;
}

// Releases handles that a stale reference wrote into a buffer of handles
// after it was kept (its slots were nulled then).
void ReleaseStaleHandles(const unsigned char* buffer, std::size_t bytes, const asITypeInfo* arrayType)
{
    // The add-on's buffer: two 32-bit counts, then the slots.
    constexpr std::size_t kSlotsAt = 2 * sizeof(asDWORD);
    if (arrayType == nullptr || (arrayType->GetSubTypeId() & asTYPEID_OBJHANDLE) == 0)
    {
        return;
    }
    for (std::size_t at = kSlotsAt; at + sizeof(void*) <= bytes; at += sizeof(void*))
    {
        void* handle = nullptr;
        std::memcpy(&handle, buffer + at, sizeof(void*));
        if (handle != nullptr)
        {
            std::memset(const_cast<unsigned char*>(buffer) + at, 0, sizeof(void*));
            arrayType->GetEngine()->ReleaseScriptObject(handle, arrayType->GetSubType());
        }
    }
}

// The bytes a stale reference may reach in a kept block.
void KeptBlockRange(const CScriptQuarantine::SKept& kept, const void*& begin, std::size_t& bytes)
{
    begin = reinterpret_cast<const unsigned char*>(&kept) + kHeader;
    bytes = CScriptQuarantine::BytesOf(kept) - kHeader;
}

void ReleaseKeptBlock(CScriptQuarantine::SKept& kept, bool /*final*/)
{
    std::free(&kept);
}

// A buffer whose slots hold references, its array type before it: the
// handles stale writes left in it are released while the type lives.
void ClearKeptSlotBlock(CScriptQuarantine::SKept& kept, bool final)
{
    auto* block = reinterpret_cast<unsigned char*>(&kept);
    const asITypeInfo* arrayType = nullptr;
    std::memcpy(&arrayType, block - kHeader, sizeof(arrayType));
    if (!final)
    {
        ReleaseStaleHandles(block + kHeader, CScriptQuarantine::BytesOf(kept) - kHeader, arrayType);
    }
}

void ReleaseKeptSlotBlock(CScriptQuarantine::SKept& kept, bool /*final*/)
{
    std::free(reinterpret_cast<unsigned char*>(&kept) - kHeader);
}

constexpr CScriptQuarantine::SKind kKeptBlock{KeptBlockRange, ReleaseKeptBlock};
constexpr CScriptQuarantine::SKind kKeptSlotBlock{KeptBlockRange, ReleaseKeptSlotBlock, ClearKeptSlotBlock};
const std::uint16_t keptBlockKind = CScriptQuarantine::AddKind(kKeptBlock);
const std::uint16_t keptSlotBlockKind = CScriptQuarantine::AddKind(kKeptSlotBlock);

// A block of a heap goes to its quarantine, its bytes and references given
// back; a buffer whose slots hold references has them nulled.
void FreeCounted(void* memory)
{
    if (memory == nullptr)
    {
        return;
    }
    auto* block = static_cast<unsigned char*>(memory) - kHeader;
    const SBlockHeader header = *reinterpret_cast<SBlockHeader*>(block);
    const std::size_t size = header.sizeAndReferences & kSizeMask;
    const std::size_t mark = header.sizeAndReferences >> kSizeBits;
    processBytes.fetch_sub(size, std::memory_order_relaxed);
    if (header.heap == nullptr)
    {
        std::free(block);
        return;
    }
    header.heap->DropReferences(ReferencesOf(size - kHeader, mark));
    if (mark == kSlotReferences)
    {
        std::memset(memory, 0, size - kHeader);
    }
    auto* kept = new (block) CScriptQuarantine::SKept();
    header.heap->Quarantine().Keep(*kept, size, mark == kSlotReferences ? keptSlotBlockKind : keptBlockKind,
                                   header.epoch);
    header.heap->Refund(size);
}

// Collects the garbage of the running script's engine in bounded steps
// until admitted answers true, never inside a collection; whether it did.
bool CollectForAdmission(const std::function<bool()>& admitted)
{
    asIScriptContext* context = asGetActiveContext();
    asIScriptEngine* engine = context != nullptr ? context->GetEngine() : nullptr;
    if (collecting || engine == nullptr || engine->GetUserData(kHeapUserData) != currentHeap)
    {
        return false;
    }
    collecting = true;
    const CScriptAssertionScope::CCleanup collected([](void*) { collecting = false; }, nullptr);
    const bool done = CollectInSteps(*engine, kCollectionSteps, admitted);
    collecting = false;
    return done;
}

// Reserves the bytes and references in the heap at once: both or neither.
bool ReserveBoth(CScriptHeap& heap, std::size_t bytes, std::size_t references)
{
    if (!heap.Reserve(bytes, GetScriptLimits().heapBytes))
    {
        return false;
    }
    if (!heap.ReserveReferences(references))
    {
        heap.Shrink(bytes);
        return false;
    }
    return true;
}

// Reserves the bytes and references in the current heap for what follows on
// this thread; when the heap does not take them at first and the caller has
// changed nothing yet, while a collection in bounded steps frees garbage.
bool ReserveAdmitted(std::size_t bytes, std::size_t references, bool mayCollect)
{
    DropReservation();
    CScriptHeap* heap = currentHeap;
    if (heap == nullptr)
    {
        return true;
    }
    if (!ReserveBoth(*heap, bytes, references) &&
        (!mayCollect || !CollectForAdmission([&] { return ReserveBoth(*heap, bytes, references); })))
    {
        heap->MarkLimitPassed();
        return false;
    }
    reservation = {heap, bytes, references};
    return true;
}

// Stops the script running on this thread; the library only accepts this
// from inside a registered function, where scripts create and grow objects.
// Past the bound of references, a script object made by the script's own
// code (outside a registered function) stops the run instead: the library
// would go on counting.
void RaiseOutOfMemory(bool stopRun = false)
{
    if (raising)
    {
        return;
    }
    raising = true;
    asIScriptContext* context = asGetActiveContext();
    if (context != nullptr && context->GetState() != asEXECUTION_EXCEPTION &&
        context->SetException("Out of memory") < 0 && stopRun)
    {
        if (auto* budget = static_cast<CRunBudget*>(context->GetUserData(kRunBudgetUserData)))
        {
            budget->StopOutOfReferences(*context);
        }
    }
    raising = false;
}

// The references a block of the library counts in the current heap.
std::size_t BlockReferences(std::size_t size)
{
    return uncounted == 0 && currentHeap != nullptr ? currentHeap->GetBlockReferences(size) : 0;
}

// The library's blocks are counted; past the limit the script gets "Out of
// memory", except for those of a collection for an admission (the
// collector's map of the objects it looks at, destructors' objects): the
// admission answers for the script.
void* AllocateChecked(std::size_t size)
{
    const bool within = CountWithin(size + kHeader);
    const std::size_t references = BlockReferences(size);
    const bool referencesWithin = CountReferencesWithin(currentHeap, references);
    void* block = AllocateBlock(size + kHeader, currentHeap, references);
    if ((!within && !collecting) || !referencesWithin)
    {
        RaiseOutOfMemory(!referencesWithin);
    }
    return block;
}

// The allocations an array's constructor may still make on this thread:
// from the object's allocation, its type's cache (of this size; the add-on
// makes it once per type) and its buffer.
enum class EArrayConstruction
{
    None,
    CacheOrBuffer,
    Buffer,
};
thread_local EArrayConstruction construction = EArrayConstruction::None;
// Set while the add-on's allocations are granted (CGrantedArrayBlocks).
thread_local unsigned granted = 0;
constexpr std::size_t kArrayCacheBytes = 2 * sizeof(void*) + 2 * sizeof(int);

// The array add-on's constructors take no refusal: one whose buffer was
// refused would still be handed to the collector, which reads the buffer.
// So the object and what its constructor allocates up to its buffer are
// granted and counted, as the library's own script objects are, and the
// script gets "Out of memory" past the limit; the factories admit what they
// fill beforehand. Growth (Reserve, Resize and what calls them) that would
// pass the limit is refused, and the add-on keeps the array as it was.
//
// An array object counts one reference (it holds its type); a buffer whose
// slots (pointers) hold references counts one per slot. (A buffer of the
// object's size counts as an object: harmless.)
void* AllocateArray(std::size_t size)
{
    const std::size_t total = size + kHeader;
    const bool object = size == sizeof(CScriptArray);
    const std::size_t mark = object ? 1 : slotsHoldReferences ? kSlotReferences : 0;
    const std::size_t references = ReferencesOf(size, mark);
    if (!object && construction == EArrayConstruction::None && granted == 0)
    {
        return CountIfWithin(total, references) ? AllocateBlock(total, currentHeap, mark) : nullptr;
    }
    construction = object ? EArrayConstruction::CacheOrBuffer
                   : construction == EArrayConstruction::CacheOrBuffer && size == kArrayCacheBytes
                       ? EArrayConstruction::Buffer
                       : EArrayConstruction::None;
    const bool within = CountWithin(total);
    const bool referencesWithin = CountReferencesWithin(currentHeap, references);
    void* block = AllocateBlock(total, currentHeap, mark);
    if (!within || !referencesWithin)
    {
        RaiseOutOfMemory(!referencesWithin);
    }
    return block;
}
} // namespace

bool CScriptHeap::ReserveReferences(std::size_t references)
{
    std::size_t now = m_references.load(std::memory_order_relaxed);
    do
    {
        if (references > kScriptReferences || now > kScriptReferences - references)
        {
            return false;
        }
    } while (!m_references.compare_exchange_weak(now, now + references, std::memory_order_relaxed));
    return true;
}

void CScriptHeap::SetBlockReferences(std::vector<std::pair<std::size_t, std::size_t>> weights)
{
    // Of classes of one size, the one with the most references counts.
    for (auto& weight : weights)
    {
        weight.second = std::min(weight.second, kMostBlockReferences);
    }
    std::sort(weights.begin(), weights.end(),
              [](const auto& a, const auto& b)
              { return a.first < b.first || (a.first == b.first && a.second > b.second); });
    weights.erase(std::unique(weights.begin(), weights.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  weights.end());
    const std::lock_guard lock(m_weightsMutex);
    m_allWeights.push_back(std::make_unique<const TWeights>(std::move(weights)));
    m_weights.store(m_allWeights.back().get(), std::memory_order_release);
}

std::size_t CScriptHeap::GetBlockReferences(std::size_t size) const
{
    const TWeights* weights = m_weights.load(std::memory_order_acquire);
    if (weights == nullptr)
    {
        return 0;
    }
    const auto found =
        std::lower_bound(weights->begin(), weights->end(), std::pair<std::size_t, std::size_t>(size, 0));
    return found != weights->end() && found->first == size ? found->second : 0;
}

bool CScriptHeap::Reserve(std::size_t bytes, std::size_t limit)
{
    std::size_t now = m_bytes.load(std::memory_order_relaxed);
    do
    {
        if (bytes > limit || now > limit - bytes)
        {
            return false;
        }
    } while (!m_bytes.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    return true;
}

void CScriptHeap::Charge(std::size_t bytes)
{
    Hold();
    Grow(bytes);
}

void CScriptHeap::Refund(std::size_t bytes)
{
    Shrink(bytes);
    Release();
}

void CScriptHeap::Release()
{
    if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete this;
    }
}

CScriptHeap::CScope::CScope(CScriptHeap* heap) : m_heap(heap), m_previous(currentHeap)
{
    DropReservation();
    if (heap != nullptr)
    {
        heap->Hold();
    }
    currentHeap = heap;
}

CScriptHeap::CScope::~CScope()
{
    Leave(this);
}

void CScriptHeap::CScope::Leave(void* scope)
{
    auto& self = *static_cast<CScope*>(scope);
    if (std::exchange(self.m_left, true))
    {
        return;
    }
    DropReservation();
    currentHeap = self.m_previous;
    if (self.m_heap != nullptr)
    {
        self.m_heap->Release();
    }
}

CUncountedBlocks::CUncountedBlocks()
{
    ++uncounted;
}

CUncountedBlocks::~CUncountedBlocks()
{
    Leave(this);
}

void CUncountedBlocks::Leave(void* scope)
{
    if (!std::exchange(static_cast<CUncountedBlocks*>(scope)->m_left, true))
    {
        --uncounted;
    }
}

CGrantedArrayBlocks::CGrantedArrayBlocks()
{
    ++granted;
}

CGrantedArrayBlocks::~CGrantedArrayBlocks()
{
    Leave(this);
}

void CGrantedArrayBlocks::Leave(void* scope)
{
    if (!std::exchange(static_cast<CGrantedArrayBlocks*>(scope)->m_left, true))
    {
        --granted;
    }
}

CArrayBlocks::CArrayBlocks(const asITypeInfo& arrayType)
    : m_previous(slotsHoldReferences), m_previousType(slotsArrayType)
{
    slotsHoldReferences = HoldsReference(arrayType.GetSubTypeId(), arrayType.GetSubType());
    slotsArrayType = &arrayType;
}

CArrayBlocks::~CArrayBlocks()
{
    Leave(this);
}

void CArrayBlocks::Leave(void* scope)
{
    const auto& self = *static_cast<CArrayBlocks*>(scope);
    slotsHoldReferences = self.m_previous;
    slotsArrayType = self.m_previousType;
}

bool WouldPassScriptHeapLimit(std::size_t bytes, std::size_t references)
{
    return !ReserveAdmitted(bytes, references, true);
}

void FreeScriptArrayBlock(void* block)
{
    FreeCounted(block);
}

void InstallScriptMemoryFunctions()
{
    asSetGlobalMemoryFunctions(AllocateChecked, FreeCounted);
    CScriptArray::SetMemoryFunctions(AllocateArray, FreeCounted);
}

std::size_t GetBlockReferences(std::size_t size)
{
    return currentHeap != nullptr ? currentHeap->GetBlockReferences(size) : 0;
}

bool KeepInQuarantine(CScriptQuarantine::SKept& kept, std::size_t bytes, std::uint16_t kind)
{
    if (currentHeap == nullptr)
    {
        return false;
    }
    currentHeap->Quarantine().Keep(kept, bytes, kind);
    return true;
}

bool IsQuarantined(const void* address)
{
    return currentHeap != nullptr && currentHeap->Quarantine().Holds(address);
}

std::size_t GetScriptHeapBytes()
{
    return processBytes.load(std::memory_order_relaxed);
}

bool AdmitHeapBytesCollecting(std::size_t bytes, std::size_t references)
{
    if (ReserveAdmitted(bytes, references, true))
    {
        return true;
    }
    RaiseOutOfMemory();
    return false;
}

bool AdmitHeapBytes(std::size_t bytes, std::size_t references)
{
    if (ReserveAdmitted(bytes, references, false))
    {
        return true;
    }
    RaiseOutOfMemory();
    return false;
}

namespace
{
// The bytes charged for each holder of memory outside the library, and the
// heap they were charged to (which the record holds).
struct SHeld
{
    CScriptHeap* heap;
    std::size_t bytes;
    std::size_t references;
};

class CHeldBytes
{
public:
    void Hold(const void* holder, std::size_t bytes, std::size_t references)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_held.find(holder);
        if (found != m_held.end())
        {
            Drop(found->second);
            m_held.erase(found);
        }
        Add(holder, bytes, references);
    }

    void Charge(const void* holder, std::size_t bytes, std::size_t references)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_held.find(holder);
        if (found != m_held.end())
        {
            SHeld& held = found->second;
            held.heap->Grow(bytes - DrawReserved(held.heap, bytes, &SReservation::bytes));
            held.heap->AddReferences(references -
                                     DrawReserved(held.heap, references, &SReservation::references));
            held.bytes += bytes;
            held.references += references;
        }
        else
        {
            Add(holder, bytes, references);
        }
    }

    void Refund(const void* holder, std::size_t bytes, std::size_t references)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_held.find(holder);
        if (found != m_held.end())
        {
            SHeld& held = found->second;
            const std::size_t refunded = std::min(bytes, held.bytes - kRecordBytes);
            const std::size_t refundedReferences = std::min(references, held.references);
            held.heap->Shrink(refunded);
            held.heap->DropReferences(refundedReferences);
            held.bytes -= refunded;
            held.references -= refundedReferences;
        }
    }

    void Forget(const void* holder)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_held.find(holder);
        if (found != m_held.end())
        {
            Drop(found->second);
            m_held.erase(found);
        }
    }

private:
    static constexpr std::size_t kRecordBytes = 4 * sizeof(void*) + sizeof(SHeld);

    // Under the lock: a record for a holder that has none.
    void Add(const void* holder, std::size_t bytes, std::size_t references)
    {
        if (CScriptHeap* heap = currentHeap)
        {
            // The record counts too: a script could make many small holders.
            heap->Hold();
            heap->Grow(kRecordBytes + bytes - DrawReserved(heap, kRecordBytes + bytes, &SReservation::bytes));
            heap->AddReferences(references - DrawReserved(heap, references, &SReservation::references));
            m_held.emplace(holder, SHeld{heap, kRecordBytes + bytes, references});
        }
    }

    static void Drop(const SHeld& held)
    {
        held.heap->DropReferences(held.references);
        held.heap->Refund(held.bytes);
    }

    std::mutex m_mutex;
    std::unordered_map<const void*, SHeld> m_held;
};

CHeldBytes& HeldBytes()
{
    // Never destroyed: holders may be refunded while the process ends.
    static auto* held = new CHeldBytes();
    return *held;
}
} // namespace

void HoldBytes(const void* holder, std::size_t bytes, std::size_t references)
{
    HeldBytes().Hold(holder, bytes, references);
}

void ChargeHeldBytes(const void* holder, std::size_t bytes, std::size_t references)
{
    HeldBytes().Charge(holder, bytes, references);
}

void RefundHeldBytes(const void* holder, std::size_t bytes, std::size_t references)
{
    HeldBytes().Refund(holder, bytes, references);
}

void ForgetHeldBytes(const void* holder)
{
    HeldBytes().Forget(holder);
}
} // namespace Orvik::AngelScriptEngine
