#include "scripting/ScriptMemory.h"

#include "scripting/AngelScript.h"
#include "scripting/ScriptLimits.h"

#include <scriptarray.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace Orvik::AngelScriptEngine
{
namespace
{
std::atomic<std::size_t> processBytes{0};
thread_local CScriptHeap* currentHeap = nullptr;
// Set while this thread raises "Out of memory": the library allocates for
// the exception itself.
thread_local bool raising = false;

// Each block starts with its size and its heap, in a header that keeps
// malloc's alignment.
struct SBlockHeader
{
    std::size_t size;
    CScriptHeap* heap;
};
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(sizeof(SBlockHeader) <= kHeader);

// Bytes reserved by this thread's last admission and not drawn on yet, in
// the heap current then (which the scope that made it current holds).
struct SReservation
{
    CScriptHeap* heap = nullptr;
    std::size_t bytes = 0;
};
thread_local SReservation reservation;
// Set while this thread collects garbage for an admission.
thread_local bool collecting = false;

void DropReservation()
{
    if (reservation.heap != nullptr)
    {
        reservation.heap->Shrink(reservation.bytes);
    }
    reservation = {};
}

// The part of the bytes that this thread's reservation in the heap covers,
// taken from it.
std::size_t DrawReserved(const CScriptHeap* heap, std::size_t bytes)
{
    if (heap == nullptr || reservation.heap != heap)
    {
        return 0;
    }
    const std::size_t drawn = std::min(bytes, reservation.bytes);
    reservation.bytes -= drawn;
    return drawn;
}

// A block of the total size whose bytes are already counted in its heap.
void* AllocateBlock(std::size_t total, CScriptHeap* heap)
{
    auto* block = static_cast<unsigned char*>(std::malloc(total));
    if (block == nullptr)
    {
        // The library cannot go on without memory, and neither can the process.
        std::fputs("Out of memory in the script library\n", stderr);
        std::abort();
    }
    new (block) SBlockHeader{total, heap};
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
    const std::size_t added = bytes - DrawReserved(heap, bytes);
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

// Counts the bytes in the current heap, drawing on the reservation first,
// only when the heap takes them; false, with nothing counted, when not.
bool CountIfWithin(std::size_t bytes)
{
    CScriptHeap* heap = currentHeap;
    if (heap == nullptr)
    {
        return true;
    }
    const std::size_t drawn = DrawReserved(heap, bytes);
    if (heap->Reserve(bytes - drawn, GetScriptLimits().heapBytes))
    {
        return true;
    }
    reservation.bytes += drawn;
    heap->MarkLimitPassed();
    return false;
}

void FreeCounted(void* memory)
{
    if (memory == nullptr)
    {
        return;
    }
    auto* block = static_cast<unsigned char*>(memory) - kHeader;
    const SBlockHeader header = *reinterpret_cast<SBlockHeader*>(block);
    std::free(block);
    processBytes.fetch_sub(header.size, std::memory_order_relaxed);
    if (header.heap != nullptr)
    {
        header.heap->Refund(header.size);
    }
}

// Collects the garbage of the running script's engine, once per admission
// and never inside a collection; true when it ran.
bool CollectForAdmission()
{
    asIScriptContext* context = asGetActiveContext();
    asIScriptEngine* engine = context != nullptr ? context->GetEngine() : nullptr;
    if (collecting || engine == nullptr || engine->GetUserData(kHeapUserData) != currentHeap)
    {
        return false;
    }
    collecting = true;
    engine->GarbageCollect(asGC_FULL_CYCLE);
    collecting = false;
    return true;
}

// Reserves the bytes in the current heap for what follows on this thread;
// when the heap does not take them at first and the caller has changed
// nothing yet, after one full collection.
bool ReserveAdmitted(std::size_t bytes, bool mayCollect)
{
    DropReservation();
    CScriptHeap* heap = currentHeap;
    if (heap == nullptr)
    {
        return true;
    }
    const std::size_t limit = GetScriptLimits().heapBytes;
    if (!heap->Reserve(bytes, limit) &&
        (!mayCollect || !CollectForAdmission() || !heap->Reserve(bytes, limit)))
    {
        heap->MarkLimitPassed();
        return false;
    }
    reservation = {heap, bytes};
    return true;
}

// Stops the script running on this thread; the library only accepts this
// from inside a registered function, where scripts create and grow objects.
void RaiseOutOfMemory()
{
    if (raising)
    {
        return;
    }
    raising = true;
    asIScriptContext* context = asGetActiveContext();
    if (context != nullptr && context->GetState() != asEXECUTION_EXCEPTION)
    {
        context->SetException("Out of memory");
    }
    raising = false;
}

void* AllocateChecked(std::size_t size)
{
    const bool within = CountWithin(size + kHeader);
    void* block = AllocateBlock(size + kHeader, currentHeap);
    if (!within)
    {
        RaiseOutOfMemory();
    }
    return block;
}

// The last array object made by the value factory on this thread, and
// whether a request after it was refused by an exception.
thread_local void* arrayObject = nullptr;
thread_local bool arrayRefused = false;

// Whether the running registered function is the array factory that fills
// the new array with a value: it reads the buffer it asked for even when it
// got none, so its refusal must leave it by an exception.
bool InValueFactory()
{
    asIScriptContext* context = asGetActiveContext();
    asIScriptFunction* function = context != nullptr ? context->GetSystemFunction() : nullptr;
    // Of the array's functions with three parameters, only that factory
    // returns a handle.
    return function != nullptr && function->GetParamCount() == 3 &&
           (function->GetReturnTypeId() & asTYPEID_OBJHANDLE) != 0 && function->GetObjectType() != nullptr &&
           std::strcmp(function->GetObjectType()->GetName(), "array") == 0;
}

// The array add-on raises "Out of memory" itself when refused with null,
// except in the factory that fills the array with a value. There the first
// request is the array object, which is granted (the script gets "Out of
// memory" when it passes the limit); a later one that would pass the limit
// leaves the factory by an exception, and OnApplicationException frees the
// object.
void* AllocateArray(std::size_t size)
{
    const std::size_t total = size + kHeader;
    if (!InValueFactory())
    {
        return CountIfWithin(total) ? AllocateBlock(total, currentHeap) : nullptr;
    }
    if (size == sizeof(CScriptArray))
    {
        arrayObject = AllocateChecked(size);
        return arrayObject;
    }
    if (!CountIfWithin(total))
    {
        arrayRefused = true;
        throw std::bad_alloc();
    }
    return AllocateBlock(total, currentHeap);
}

// An exception that left a registered function: after a refused array
// buffer, the object it was for is freed with the reference it held on its
// type, and the script gets "Out of memory".
void OnApplicationException(asIScriptContext* context, void* /*unused*/)
{
    if (!arrayRefused)
    {
        return;
    }
    arrayRefused = false;
    if (arrayObject != nullptr)
    {
        FreeCounted(arrayObject);
        arrayObject = nullptr;
        context->GetEngine()->GetTypeInfoById(context->GetSystemFunction()->GetReturnTypeId())->Release();
    }
    RaiseOutOfMemory();
}
} // namespace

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
    DropReservation();
    currentHeap = m_previous;
    if (m_heap != nullptr)
    {
        m_heap->Release();
    }
}

bool WouldPassScriptHeapLimit(std::size_t bytes)
{
    return !ReserveAdmitted(bytes, true);
}

void FreeScriptArrayBlock(void* block)
{
    FreeCounted(block);
}

int HandleScriptMemoryExceptions(asIScriptEngine& engine)
{
    return engine.SetTranslateAppExceptionCallback(asFUNCTION(OnApplicationException), nullptr, asCALL_CDECL);
}

void InstallScriptMemoryFunctions()
{
    asSetGlobalMemoryFunctions(AllocateChecked, FreeCounted);
    CScriptArray::SetMemoryFunctions(AllocateArray, FreeCounted);
}

std::size_t GetScriptHeapBytes()
{
    return processBytes.load(std::memory_order_relaxed);
}

bool AdmitHeapBytes(std::size_t bytes)
{
    if (ReserveAdmitted(bytes, false))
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
};

class CHeldBytes
{
public:
    void Hold(const void* holder, std::size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_held.find(holder);
        if (found != m_held.end())
        {
            found->second.heap->Refund(found->second.bytes);
            m_held.erase(found);
        }
        Add(holder, bytes);
    }

    void Charge(const void* holder, std::size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_held.find(holder);
        if (found != m_held.end())
        {
            found->second.heap->Grow(bytes - DrawReserved(found->second.heap, bytes));
            found->second.bytes += bytes;
        }
        else
        {
            Add(holder, bytes);
        }
    }

    void Refund(const void* holder, std::size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_held.find(holder);
        if (found != m_held.end())
        {
            const std::size_t refunded = std::min(bytes, found->second.bytes - kRecordBytes);
            found->second.heap->Shrink(refunded);
            found->second.bytes -= refunded;
        }
    }

    void Forget(const void* holder)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_held.find(holder);
        if (found != m_held.end())
        {
            found->second.heap->Refund(found->second.bytes);
            m_held.erase(found);
        }
    }

private:
    static constexpr std::size_t kRecordBytes = 4 * sizeof(void*) + sizeof(SHeld);

    // Under the lock: a record for a holder that has none.
    void Add(const void* holder, std::size_t bytes)
    {
        if (CScriptHeap* heap = currentHeap)
        {
            // The record counts too: a script could make many small holders.
            heap->Hold();
            heap->Grow(kRecordBytes + bytes - DrawReserved(heap, kRecordBytes + bytes));
            m_held.emplace(holder, SHeld{heap, kRecordBytes + bytes});
        }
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

void HoldBytes(const void* holder, std::size_t bytes)
{
    HeldBytes().Hold(holder, bytes);
}

void ChargeHeldBytes(const void* holder, std::size_t bytes)
{
    HeldBytes().Charge(holder, bytes);
}

void RefundHeldBytes(const void* holder, std::size_t bytes)
{
    HeldBytes().Refund(holder, bytes);
}

void ForgetHeldBytes(const void* holder)
{
    HeldBytes().Forget(holder);
}
} // namespace Orvik::AngelScriptEngine
