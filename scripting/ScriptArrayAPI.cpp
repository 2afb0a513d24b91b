/*
 * Registers the script type array<T> over the add-on's CScriptArray, with searching, sorting and
 * checked growth of its own. Methods passed straight to the add-on go through Guarded, which
 * refuses them while the same array is being searched or sorted by script code. Searches and sorts
 * work on the slots directly for primitives and call the engine through CEngineCalls for objects,
 * while CRunClock or CRunBudget watches the time. The scopes must close in order: the nested
 * context state is popped before CRunClock::End may stop the run.
 */
#include "scripting/ScriptArrayAPI.h"

#include "scripting/CRunBudget.h"
#include "scripting/ScriptBinding.h"
#include "scripting/ScriptMemory.h"
#include "scripting/ScriptStringAPI.h"
#include "scripting/StoppableMergeSort.h"

#include <scriptarray.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The user-data slot where the add-on's arrays keep a cache for their type.
constexpr asPWORD kArrayCacheUserData = 1000;

// Elements searched between two looks at the run's time, and comparisons
// made between two looks when they call functions of the engine.
constexpr std::size_t kSearchStep = std::size_t(1) << 16;
// Both numbers are powers of two, so the looks stay evenly spaced even when the unsigned step
// counter wraps to 0.
constexpr unsigned kComparisonsPerLook = 1U << 14;
constexpr unsigned kCallsPerLook = 256;

// SetException only marks the running context, so the caller must still return by itself. Without
// an active context the text is dropped.
void Raise(const std::string& text)
{
    if (asIScriptContext* context = asGetActiveContext())
    {
        context->SetException(text.c_str());
    }
}

// Arrays whose search or sort is calling script code on this thread.
thread_local std::vector<const CScriptArray*> busyArrays;

// A scoped entry in busyArrays. Scopes on one thread close in reverse order, so pop_back removes
// the entry this object added, also when a comparison sorts another array. It must be made after
// RefusedWhileBusy, which would otherwise find the array's own entry.
class CBusyArray
{
public:
    explicit CBusyArray(const CScriptArray& array) { busyArrays.push_back(&array); }
    ~CBusyArray() { busyArrays.pop_back(); }
    CBusyArray(const CBusyArray&) = delete;
    CBusyArray& operator=(const CBusyArray&) = delete;
};

// A busy array refuses every call: the script code its search or sort
// calls must not free or move the elements being compared.
bool RefusedWhileBusy(const CScriptArray& array)
{
    if (std::find(busyArrays.begin(), busyArrays.end(), &array) == busyArrays.end())
    {
        return false;
    }
    Raise("Array in use by its search or sort");
    return true;
}

// A method of the add-on's array, refused while the array is busy.
template <class R> R Refused(const CScriptArray& array)
{
    // A reference result has to refer to something, so the array itself is returned. Other results
    // are the zero of their type: nullptr for opIndex, 0 for length, false for isEmpty. By then
    // RefusedWhileBusy has raised the exception.
    if constexpr (std::is_reference_v<R>)
    {
        return const_cast<CScriptArray&>(array);
    }
    else if constexpr (!std::is_void_v<R>)
    {
        return R();
    }
}
// Declared only; the specialisations below take the signature of a member function apart. Each
// yields a static Call with the same arguments and the array last, the order that
// asCALL_CDECL_OBJLAST expects.
template <auto M> struct Guarded;
template <class R, class... A, R (CScriptArray::*M)(A...)> struct Guarded<M>
{
    static R Call(A... arguments, CScriptArray& array)
    {
        return RefusedWhileBusy(array) ? Refused<R>(array) : (array.*M)(arguments...);
    }
};
// Const methods have a member pointer type of their own, which the pattern above does not match.
template <class R, class... A, R (CScriptArray::*M)(A...) const> struct Guarded<M>
{
    static R Call(A... arguments, const CScriptArray& array)
    {
        return RefusedWhileBusy(array) ? Refused<R>(array) : (array.*M)(arguments...);
    }
};

// At and InsertAt are overloaded, and an auto template parameter cannot choose between overloads,
// so the casts do it here.
constexpr auto kAt = static_cast<void* (CScriptArray::*)(asUINT)>(&CScriptArray::At);
constexpr auto kConstAt = static_cast<const void* (CScriptArray::*)(asUINT) const>(&CScriptArray::At);
constexpr auto kInsertValue = static_cast<void (CScriptArray::*)(asUINT, void*)>(&CScriptArray::InsertAt);
constexpr auto kInsertArray =
    static_cast<void (CScriptArray::*)(asUINT, const CScriptArray&)>(&CScriptArray::InsertAt);

// An enum passes too: its id is a bare sequence number without the flag bits of object types.
bool IsPrimitive(int typeId)
{
    return (typeId & ~asTYPEID_MASK_SEQNBR) == 0;
}

// True for elements that the array owns as objects. Their slot holds a pointer to the object, just
// as a handle's slot does, so the type id is the only way to tell the two apart.
bool IsObjectValue(int typeId)
{
    return (typeId & asTYPEID_MASK_OBJECT) != 0 && (typeId & asTYPEID_OBJHANDLE) == 0;
}

// Calls f with a value of the C++ type of a primitive element type; enums
// are 32-bit integers.
template <class F> decltype(auto) WithPrimitiveType(int typeId, F&& f)
{
    // The value handed to f is only a tag from which callers take the type. Each call of f must
    // have the same return type, as decltype(auto) deduces a single one.
    switch (typeId)
    {
    case asTYPEID_BOOL:
        return f(bool());
    case asTYPEID_INT8:
        return f(std::int8_t());
    case asTYPEID_INT16:
        return f(std::int16_t());
    case asTYPEID_INT64:
        return f(std::int64_t());
    case asTYPEID_UINT8:
        return f(std::uint8_t());
    case asTYPEID_UINT16:
        return f(std::uint16_t());
    case asTYPEID_UINT32:
        return f(std::uint32_t());
    case asTYPEID_UINT64:
        return f(std::uint64_t());
    case asTYPEID_FLOAT:
        return f(float());
    case asTYPEID_DOUBLE:
        return f(double());
    default:
        return f(std::int32_t());
    }
}

// Whether count more elements fit the engine's heap: their slots and, when
// each element is an object of its own, those objects. Copies of a string
// value also count as string bytes of the run. Raises the exception when not.
bool AdmitElements(asITypeInfo& type, std::size_t count, const void* value)
{
    const int subTypeId = type.GetSubTypeId();
    std::size_t each = (subTypeId & asTYPEID_MASK_OBJECT) != 0
                           ? sizeof(void*)
                           : std::size_t(type.GetEngine()->GetSizeOfPrimitiveType(subTypeId));
    // A handle costs only its slot, while an owned object adds its own size: with 8-byte pointers
    // and a 32-byte object each element takes 8 + 32 = 40 bytes, so 1000 more elements ask for
    // 40000.
    if (IsObjectValue(subTypeId))
    {
        each += std::size_t(type.GetSubType()->GetSize());
    }
    if (WouldPassScriptHeapLimit(count * each))
    {
        Raise("Out of memory");
        return false;
    }
    // value is null when elements are default-made, and then there is no text to count. Otherwise
    // the bytes of all copies are charged: 100 copies of a 50-byte string make 5000.
    if (value != nullptr && subTypeId == type.GetEngine()->GetStringFactoryReturnTypeId())
    {
        const std::size_t length = static_cast<const std::string*>(value)->size();
        return AdmitStringBytes(length, count * length);
    }
    return true;
}

// The element type's opCmp or opEquals that arrays compare with: the one
// method of the name returning int or bool by value, taking the element type
// by reference or handle (const when the elements are handles to const).
struct SComparison
{
    // Null both when no method fits and when more than one does; several tells the two apart for
    // the error text.
    asIScriptFunction* function = nullptr;
    bool several = false;
};

SComparison FindComparison(const asITypeInfo& arrayType, const char* name, int returnTypeId)
{
    const int subTypeId = arrayType.GetSubTypeId();
    const bool mustBeConst = (subTypeId & asTYPEID_HANDLETOCONST) != 0;
    // Clears the handle bits, so that a parameter of type T@ or const T@ compares equal to
    // elements of type T.
    const int bareType = ~(asTYPEID_OBJHANDLE | asTYPEID_HANDLETOCONST);
    const asITypeInfo* subType = arrayType.GetSubType();
    SComparison comparison;
    for (asUINT i = 0; subType != nullptr && i < subType->GetMethodCount(); ++i)
    {
        asIScriptFunction* method = subType->GetMethodByIndex(i);
        asDWORD returnFlags = 0;
        // For handles to const the method itself must be const as well, since it is called on the
        // element. The return flags rule out a method that returns a reference.
        if (method->GetParamCount() != 1 || (mustBeConst && !method->IsReadOnly()) ||
            method->GetReturnTypeId(&returnFlags) != returnTypeId || returnFlags != asTM_NONE ||
            std::strcmp(method->GetName(), name) != 0)
        {
            continue;
        }
        int parameterType = 0;
        asDWORD flags = 0;
        method->GetParam(0, &parameterType, &flags);
        const bool handle = (parameterType & asTYPEID_OBJHANDLE) != 0;
        // asTM_INREF is also part of asTM_INOUTREF, so &in and &inout both pass here. A reference
        // must be to the object and not to a handle, while a parameter without a reference must be
        // a handle. FindObject and Sort can therefore pass the object pointer with SetArgObject in
        // both cases.
        const bool accepted = (flags & asTM_INREF) != 0
                                  ? !handle && (!mustBeConst || (flags & asTM_CONST) != 0)
                                  : handle && (!mustBeConst || (parameterType & asTYPEID_HANDLETOCONST) != 0);
        if (!accepted || (parameterType & bareType) != (subTypeId & bareType))
        {
            continue;
        }
        // several is worked out before function changes, and once set it stays set: three matches
        // A, B and C leave function as A, then null, then null.
        comparison.several = comparison.several || comparison.function != nullptr;
        comparison.function = comparison.several ? nullptr : method;
    }
    return comparison;
}

std::string SubTypeName(const CScriptArray& array)
{
    return array.GetArrayObjectType()->GetSubType()->GetName();
}

// Calls functions of the engine (comparisons, the script's less) from a
// registered function: on the calling context in a state of its own, or on a
// context of the engine's pool when that cannot nest. An aborted call (the
// run's time is up) ends every later call and, once back, the calling run.
class CEngineCalls
{
public:
    // Nesting needs the active context to belong to this engine and PushState to succeed. If the
    // pool gives no context either, the object starts out aborted, so Call returns false before it
    // touches the null m_context.
    explicit CEngineCalls(asIScriptEngine& engine) : m_engine(engine)
    {
        asIScriptContext* active = asGetActiveContext();
        if (active != nullptr && active->GetEngine() == &engine && active->PushState() >= 0)
        {
            m_context = active;
            m_nested = true;
        }
        else
        {
            m_context = engine.RequestContext();
            m_aborted = m_context == nullptr;
        }
    }
    ~CEngineCalls()
    {
        if (m_nested)
        {
            // The state is popped first, so that the abort reaches the calling run and not the
            // finished nested call.
            m_context->PopState();
            if (m_aborted)
            {
                m_context->Abort();
            }
        }
        else if (m_context != nullptr)
        {
            m_engine.ReturnContext(m_context);
        }
    }
    CEngineCalls(const CEngineCalls&) = delete;
    CEngineCalls& operator=(const CEngineCalls&) = delete;

    // Calls the function on the object (null: none) with the arguments that
    // setArguments gives; whether it finished. A call that raised an
    // exception counts as not finished and the next call is made.
    template <class SetArguments>
    bool Call(asIScriptFunction& function, void* object, SetArguments&& setArguments)
    {
        // A failed Prepare does not set m_aborted, so a later call is still tried.
        if (m_aborted || m_context->Prepare(&function) < 0)
        {
            return false;
        }
        if (object != nullptr)
        {
            m_context->SetObject(object);
        }
        // Object and arguments are set after Prepare, which sets up the call they belong to.
        setArguments(*m_context);
        const int result = m_context->Execute();
        m_aborted = result == asEXECUTION_ABORTED;
        return result == asEXECUTION_FINISHED;
    }
    // For reading the return value directly after a Call that gave true; the next Prepare discards
    // it.
    asIScriptContext& Context() const { return *m_context; }
    bool Aborted() const { return m_aborted; }

private:
    asIScriptEngine& m_engine;
    asIScriptContext* m_context = nullptr;
    bool m_nested = false;
    bool m_aborted = false;
};

// Looks at the run's time every few steps of a native loop, without stopping
// the run: a loop that calls the engine may have pushed a state on the
// context. Once the loop is over, End stops the run when its time was up.
class CRunClock
{
public:
    // stepsPerLook must not be 0, as Late divides by it.
    explicit CRunClock(unsigned stepsPerLook) : m_stepsPerLook(stepsPerLook) {}
    bool Late()
    {
        // Steps count only in a timed run, and the answer stays true once it is. With 256 steps
        // per look the clock is read at steps 256, 512 and so on, so a shorter loop never reads
        // it.
        if (!m_late && m_budget != nullptr && m_budget->IsTimed() && ++m_steps % m_stepsPerLook == 0)
        {
            m_late = std::chrono::steady_clock::now() > m_budget->GetDeadline();
        }
        return m_late;
    }
    void End() const
    {
        if (m_late)
        {
            CRunBudget::ActiveRunMustEnd();
        }
    }

private:
    // Taken once, when the loop starts; null when no budget is attached to the active context, and
    // Late then stays false.
    CRunBudget* m_budget = CRunBudget::OfActiveContext();
    unsigned m_stepsPerLook;
    unsigned m_steps = 0;
    bool m_late = false;
};

// The elements' slots: values for primitives, object pointers otherwise.
template <class T> T* Slots(CScriptArray& array)
{
    // T must be the C++ type of the elements, as the buffer is reinterpreted without a check: the
    // type from WithPrimitiveType, or void* for objects and handles.
    return static_cast<T*>(array.GetBuffer());
}

// std::find over the slots in steps; -1 when not found or the run must end.
template <class T> int FindSlot(CScriptArray& array, asUINT start, T key)
{
    const T* slots = Slots<T>(array);
    const std::size_t size = array.GetSize();
    // With 100000 elements from 0 the steps cover 0 to 65535 and 65536 to 99999, with one look at
    // the run between them. A start at or past the size skips the loop and gives -1. The index
    // returned counts from the array's beginning, not from start.
    for (std::size_t at = start; at < size; at += kSearchStep)
    {
        if (at != start && CRunBudget::ActiveRunMustEnd())
        {
            break;
        }
        const T* end = slots + std::min(size, at + kSearchStep);
        const T* found = std::find(slots + at, end, key);
        if (found != end)
        {
            return int(found - slots);
        }
    }
    return -1;
}

// Objects are equal by their opEquals, or else by an opCmp of 0; a null
// handle equals only a null handle.
int FindObject(CScriptArray& array, asUINT start, void* value)
{
    const bool handles = (array.GetElementTypeId() & asTYPEID_OBJHANDLE) != 0;
    const SComparison equals = FindComparison(*array.GetArrayObjectType(), "opEquals", asTYPEID_BOOL);
    const SComparison compare = FindComparison(*array.GetArrayObjectType(), "opCmp", asTYPEID_INT32);
    if (equals.function == nullptr && compare.function == nullptr)
    {
        Raise("Type '" + SubTypeName(array) +
              (equals.several ? "' has multiple matching opEquals or opCmp methods"
                              : "' does not have a matching opEquals or opCmp method"));
        return -1;
    }
    // For handle elements value is the address of a handle; for objects it is the object itself.
    void* key = handles ? *static_cast<void**>(value) : value;
    const CBusyArray busy(array);
    CRunClock clock(kCallsPerLook);
    int found = -1;
    {
        CEngineCalls calls(*array.GetArrayObjectType()->GetEngine());
        // The size is read again in each round. A comparison that raised an exception counts as
        // unequal and the search goes on, while an aborted one ends the loop.
        for (asUINT i = start; i < array.GetSize() && found < 0 && !calls.Aborted() && !clock.Late(); ++i)
        {
            void* element = Slots<void*>(array)[i];
            // The same object, or null against null, matches without a call into the engine.
            if (handles && element == key)
            {
                found = int(i);
            }
            else if (element != nullptr)
            {
                // opEquals goes before opCmp when the type has both.
                asIScriptFunction& function =
                    equals.function != nullptr ? *equals.function : *compare.function;
                // The result is read only after a finished call: a bool from the return byte, or
                // an opCmp result from the DWord, where 0 means equal.
                const bool equal =
                    calls.Call(function, element,
                               [key](asIScriptContext& context) { context.SetArgObject(0, key); }) &&
                    (equals.function != nullptr ? calls.Context().GetReturnByte() != 0
                                                : int(calls.Context().GetReturnDWord()) == 0);
                found = equal ? int(i) : -1;
            }
        }
    }
    // calls has gone out of scope by now, so the active context is back in the caller's state and
    // can be stopped.
    clock.End();
    return found;
}

int Find(asUINT start, void* value, const CScriptArray& constArray)
{
    // The script methods are const, but the add-on's buffer is fetched from a non-const array; the
    // search only reads it.
    auto& array = const_cast<CScriptArray&>(constArray);
    if (RefusedWhileBusy(array))
    {
        return -1;
    }
    const int typeId = array.GetElementTypeId();
    if (!IsPrimitive(typeId))
    {
        return FindObject(array, start, value);
    }
    // value points to a primitive of the element type, which is read once and then compared by
    // value. For floats a NaN key is therefore not found, as it is unequal even to itself.
    return WithPrimitiveType(typeId, [&](auto type)
                             { return FindSlot(array, start, *static_cast<const decltype(type)*>(value)); });
}

int FindFromStart(void* value, const CScriptArray& array)
{
    return Find(0, value, array);
}

// The element at the address: handles by the object they refer to, objects
// by their address, primitives by the address of their slot.
int FindByRef(asUINT start, void* reference, const CScriptArray& constArray)
{
    auto& array = const_cast<CScriptArray&>(constArray);
    if (RefusedWhileBusy(array))
    {
        return -1;
    }
    const int typeId = array.GetElementTypeId();
    if ((typeId & asTYPEID_MASK_OBJECT) != 0)
    {
        // The slots hold object pointers, so the pointer is compared as it is and no opEquals is
        // called.
        return FindSlot(array, start,
                        (typeId & asTYPEID_OBJHANDLE) != 0 ? *static_cast<void**>(reference) : reference);
    }
    const auto size = std::uintptr_t(array.GetArrayObjectType()->GetEngine()->GetSizeOfPrimitiveType(typeId));
    // For 4-byte elements at address 1000, a reference to 1012 gives offset 12 and index 3, and
    // one to 1010 is refused as 10 % 4 is 2. An address below the buffer wraps to a huge unsigned
    // offset, whose index lies past the size.
    const auto offset = std::uintptr_t(reference) - std::uintptr_t(array.GetBuffer());
    const std::uintptr_t index = offset / size;
    return offset % size == 0 && index >= start && index < array.GetSize() ? int(index) : -1;
}

int FindByRefFromStart(void* reference, const CScriptArray& array)
{
    return FindByRef(0, reference, array);
}

// Sorts count elements from start by opCmp (objects) or their value; nulls
// go first. Descending reverses the comparison, so equal elements keep
// their order either way.
void Sort(asUINT start, asUINT count, bool ascending, CScriptArray& array)
{
    if (RefusedWhileBusy(array))
    {
        return;
    }
    const int typeId = array.GetElementTypeId();
    const SComparison compare = IsPrimitive(typeId)
                                    ? SComparison()
                                    : FindComparison(*array.GetArrayObjectType(), "opCmp", asTYPEID_INT32);
    if (!IsPrimitive(typeId) && compare.function == nullptr)
    {
        Raise("Type '" + SubTypeName(array) +
              (compare.several ? "' has multiple matching opCmp methods"
                               : "' does not have a matching opCmp method"));
        return;
    }
    // Comes after the check for opCmp, so even a single element without it raises the exception,
    // but before the range check, so a count of 0 or 1 passes with whatever start.
    if (count < 2)
    {
        return;
    }
    // Summed in 64 bits: start 10 with count 4294967295 gives 4294967305, where 32 bits would wrap
    // to 9 and pass the check.
    if (std::uint64_t(start) + count > array.GetSize())
    {
        Raise("Index out of bounds");
        return;
    }
    if (IsPrimitive(typeId))
    {
        // Comparing primitives runs no script code, so this branch needs neither the busy mark nor
        // a context and can look at the clock less often.
        CRunClock clock(kComparisonsPerLook);
        WithPrimitiveType(typeId,
                          [&](auto type)
                          {
                              using T = decltype(type);
                              StoppableMergeSort(
                                  Slots<T>(array) + start, count,
                                  [ascending](T a, T b) { return ascending ? a < b : b < a; },
                                  [&clock] { return clock.Late(); });
                          });
        clock.End();
        return;
    }
    const CBusyArray busy(array);
    CRunClock clock(kCallsPerLook);
    {
        CEngineCalls calls(*array.GetArrayObjectType()->GetEngine());
        const auto less = [&](void* a, void* b)
        {
            // The swap comes before the null test, so nulls end up last in a descending sort.
            if (!ascending)
            {
                std::swap(a, b);
            }
            // A null handle has no object to call opCmp on, so its place is decided here without a
            // call.
            if (a == nullptr || b == nullptr)
            {
                return a == nullptr;
            }
            // A call that did not finish counts as "not less", and its return value is not read.
            return calls.Call(*compare.function, a,
                              [b](asIScriptContext& context) { context.SetArgObject(0, b); }) &&
                   int(calls.Context().GetReturnDWord()) < 0;
        };
        // The slots hold pointers, so sorting moves only these; the objects stay at their
        // addresses. The last function lets the sort stop early after an abort or once the time is
        // up.
        StoppableMergeSort(Slots<void*>(array) + start, count, less,
                           [&] { return calls.Aborted() || clock.Late(); });
    }
    clock.End();
}

void SortAscending(CScriptArray& array)
{
    Sort(0, array.GetSize(), true, array);
}

void SortAscendingRange(asUINT start, asUINT count, CScriptArray& array)
{
    Sort(start, count, true, array);
}

void SortDescending(CScriptArray& array)
{
    Sort(0, array.GetSize(), false, array);
}

void SortDescendingRange(asUINT start, asUINT count, CScriptArray& array)
{
    Sort(start, count, false, array);
}

// Sorts by the script's less over the elements from start, at most count of
// them; less receives the elements' addresses.
void SortWith(asIScriptFunction* less, asUINT start, asUINT count, CScriptArray& array)
{
    if (RefusedWhileBusy(array) || count < 2)
    {
        return;
    }
    // Unlike Sort, a count that is too long is cut to the array. With 10 elements, start 4 and the
    // default count 4294967295, the 64-bit sum 4294967299 becomes 10 and six elements are sorted.
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(start) + count, array.GetSize());
    // Reached when start lies at or past the size, which includes an empty array with the default
    // arguments.
    if (start >= end)
    {
        Raise("Index out of bounds");
        return;
    }
    // Checked after the range, so a bad start raises its exception even when less is null.
    if (less == nullptr)
    {
        return;
    }
    const int typeId = array.GetElementTypeId();
    const CBusyArray busy(array);
    CRunClock clock(kCallsPerLook);
    {
        CEngineCalls calls(*array.GetArrayObjectType()->GetEngine());
        // Generic over the slot type, so that one body serves primitives, handles and objects; the
        // parameter is a tag for its type.
        const auto sort = [&](auto type)
        {
            using T = decltype(type);
            // Gives less what a "const T&in" parameter takes. For an owned object that is the
            // pointer in the slot; for a primitive or a handle it is the address of the slot
            // itself. The slot is taken by reference, as the address of a copy would not outlive
            // this call.
            const auto address = [&](const T& slot) -> void*
            {
                if constexpr (std::is_pointer_v<T>)
                {
                    if (IsObjectValue(typeId))
                    {
                        return slot;
                    }
                }
                return const_cast<T*>(&slot);
            };
            StoppableMergeSort(
                Slots<T>(array) + start, std::size_t(end - start),
                [&](const T& a, const T& b)
                {
                    // There is no object to set, as less is a function of its own and not a method
                    // of the elements. A call that failed counts as "not less".
                    return calls.Call(*less, nullptr,
                                      [&](asIScriptContext& context)
                                      {
                                          context.SetArgAddress(0, address(a));
                                          context.SetArgAddress(1, address(b));
                                      }) &&
                           calls.Context().GetReturnByte() != 0;
                },
                [&] { return calls.Aborted() || clock.Late(); });
        };
        if (IsPrimitive(typeId))
        {
            WithPrimitiveType(typeId, sort);
        }
        else
        {
            // The null pointer only makes T void*, the slot type of both handles and objects.
            sort(static_cast<void*>(nullptr));
        }
    }
    clock.End();
}

void Resize(asUINT length, CScriptArray& array)
{
    // Only growth is checked: going from 10 to 25 elements asks for 15. The subtraction runs only
    // when length is the larger, so it cannot wrap.
    if (RefusedWhileBusy(array) ||
        (length > array.GetSize() &&
         !AdmitElements(*array.GetArrayObjectType(), length - array.GetSize(), nullptr)))
    {
        return;
    }
    array.Resize(length);
}

CScriptArray* MakeArray(asITypeInfo* type)
{
    return CScriptArray::Create(type);
}

// Null is returned only after AdmitElements has refused, so nothing is allocated for a length that
// does not fit.
CScriptArray* MakeArrayOfLength(asITypeInfo* type, asUINT length)
{
    return AdmitElements(*type, length, nullptr) ? CScriptArray::Create(type, length) : nullptr;
}

// Passing the value on lets AdmitElements count the text of each string copy too, which the
// elements' own size leaves out.
CScriptArray* MakeArrayOfValue(asITypeInfo* type, asUINT length, void* value)
{
    return AdmitElements(*type, length, value) ? CScriptArray::Create(type, length, value) : nullptr;
}

// The list buffer follows the pattern "{repeat T}" of the registration: the element count comes
// first and then the values, which Create reads by itself.
CScriptArray* MakeArrayFromList(asITypeInfo* type, void* list)
{
    return CScriptArray::Create(type, list);
}

// Reference types are made by factories and value types by constructors, which AngelScript lists
// in different places. A factory or constructor whose parameters all have defaults does not count,
// as only a parameter count of 0 is accepted.
bool HasDefaultMaker(const asITypeInfo& type)
{
    if ((type.GetFlags() & asOBJ_REF) != 0)
    {
        for (asUINT i = 0; i < type.GetFactoryCount(); ++i)
        {
            if (type.GetFactoryByIndex(i)->GetParamCount() == 0)
            {
                return true;
            }
        }
        return false;
    }
    for (asUINT i = 0; i < type.GetBehaviourCount(); ++i)
    {
        // GetBehaviourByIndex fills in the kind, as the list also holds destructors and other
        // behaviours.
        asEBehaviours behaviour{};
        const asIScriptFunction* function = type.GetBehaviourByIndex(i, &behaviour);
        if (behaviour == asBEHAVE_CONSTRUCT && function->GetParamCount() == 0)
        {
            return true;
        }
    }
    return false;
}

// Which element types an array accepts when a script first names it, and
// whether its instances need the garbage collector: elements that are
// objects need a default constructor or factory; only elements that can
// hold a reference cycle make the array collected.
bool AcceptElementType(asITypeInfo* arrayType, bool& notCollected)
{
    // AngelScript calls this with the array type of the instance, for example array<int>. A false
    // result refuses the type, and notCollected turns off garbage collection for its arrays.
    const int typeId = arrayType->GetSubTypeId();
    if (typeId == asTYPEID_VOID)
    {
        return false;
    }
    // Primitives and enums refer to nothing, so they cannot be part of a cycle.
    if ((typeId & asTYPEID_MASK_OBJECT) == 0)
    {
        notCollected = true;
        return true;
    }
    const asITypeInfo& subType = *arrayType->GetSubType();
    const asDWORD flags = subType.GetFlags();
    // New handle elements start as null, so no default factory is needed and only the question of
    // collection is left.
    if ((typeId & asTYPEID_OBJHANDLE) != 0)
    {
        // A script class that is not final may have collected subclasses.
        notCollected =
            (flags & asOBJ_GC) == 0 && ((flags & asOBJ_SCRIPT_OBJECT) == 0 || (flags & asOBJ_NOINHERIT) != 0);
        return true;
    }
    // A plain value type can be created without a constructor, while a reference type always needs
    // a factory.
    const bool needsDefault = (flags & asOBJ_REF) != 0 || (flags & asOBJ_POD) == 0;
    if (needsDefault && !HasDefaultMaker(subType))
    {
        arrayType->GetEngine()->WriteMessage("array", 0, 0, asMSGTYPE_ERROR,
                                             (flags & asOBJ_REF) != 0
                                                 ? "The subtype has no default factory"
                                                 : "The subtype has no default constructor");
        return false;
    }
    // An owned element has exactly this type and not a subclass, so its own flag decides.
    notCollected = (flags & asOBJ_GC) == 0;
    return true;
}

// Called by AngelScript through the cleanup callback for slot 1000 when a type that has data there
// is destroyed.
void FreeArrayCache(asITypeInfo* type)
{
    FreeScriptArrayBlock(type->GetUserData(kArrayCacheUserData));
}

// Wraps one guarded method in two entry points with the same behaviour, one for the native calling
// convention and one for the generic one. M is a template argument, so each method gets a Call of
// its own whose address can be registered.
template <auto M> SScriptFunction GuardedMethod(const char* declaration)
{
    return {declaration, asFUNCTION(Guarded<M>::Call), asCALL_CDECL_OBJLAST,
            asFUNCTION(Generic::ObjectLast<Guarded<M>::Call>::Call)};
}
} // namespace

int RegisterScriptArrayAPI(asIScriptEngine& engine)
{
    // Set before the type exists, so that no array type can leave a cache behind without its
    // cleanup.
    engine.SetTypeInfoUserDataCleanupCallback(FreeArrayCache, kArrayCacheUserData);
    // AngelScript gives ids of 0 or more on success and negative codes on failure. Taking the
    // minimum with 0 keeps only failures, the lowest one winning: 5, -10 and 12 give -10. Later
    // registrations still run after a failure.
    int result =
        std::min(0, engine.RegisterObjectType("array<class T>", 0, asOBJ_REF | asOBJ_GC | asOBJ_TEMPLATE));
    const auto behaviour = [&](asEBehaviours kind, const SScriptFunction& function) {
        result = std::min({result, 0, RegisterBehaviour(engine, "array<T>", kind, function)});
    };
    // The first parameter of this and the factories is the hidden pointer to the array's type,
    // which AngelScript fills in for templates.
    behaviour(asBEHAVE_TEMPLATE_CALLBACK,
              {"bool f(int&in, bool&out)", ORVIK_SCRIPT_FUNCTION(AcceptElementType)});
    behaviour(asBEHAVE_FACTORY, {"array<T>@ f(int&in)", ORVIK_SCRIPT_FUNCTION(MakeArray)});
    behaviour(asBEHAVE_FACTORY,
              {"array<T>@ f(int&in, uint length) explicit", ORVIK_SCRIPT_FUNCTION(MakeArrayOfLength)});
    behaviour(asBEHAVE_FACTORY, {"array<T>@ f(int&in, uint length, const T &in value)",
                                 ORVIK_SCRIPT_FUNCTION(MakeArrayOfValue)});
    behaviour(asBEHAVE_LIST_FACTORY,
              {"array<T>@ f(int&in type, int&in list) {repeat T}", ORVIK_SCRIPT_FUNCTION(MakeArrayFromList)});
    behaviour(asBEHAVE_ADDREF, {"void f()", ORVIK_SCRIPT_METHOD(CScriptArray, AddRef)});
    behaviour(asBEHAVE_RELEASE, {"void f()", ORVIK_SCRIPT_METHOD(CScriptArray, Release)});
    result = std::min(
        result,
        RegisterMethods(
            engine, "array<T>",
            {
                GuardedMethod<kAt>("T &opIndex(uint index)"),
                GuardedMethod<kConstAt>("const T &opIndex(uint index) const"),
                GuardedMethod < &CScriptArray::operator=>("array<T> &opAssign(const array<T>&in)"),
                GuardedMethod<kInsertValue>("void insertAt(uint index, const T&in value)"),
                GuardedMethod<kInsertArray>("void insertAt(uint index, const array<T>& arr)"),
                GuardedMethod<&CScriptArray::InsertLast>("void insertLast(const T&in value)"),
                GuardedMethod<&CScriptArray::RemoveAt>("void removeAt(uint index)"),
                GuardedMethod<&CScriptArray::RemoveLast>("void removeLast()"),
                GuardedMethod<&CScriptArray::RemoveRange>("void removeRange(uint start, uint count)"),
                GuardedMethod<&CScriptArray::GetSize>("uint length() const"),
                GuardedMethod<&CScriptArray::Reserve>("void reserve(uint length)"),
                {"void resize(uint length)", ORVIK_SCRIPT_OBJ_LAST(Resize)},
                {"void sortAsc()", ORVIK_SCRIPT_OBJ_LAST(SortAscending)},
                {"void sortAsc(uint startAt, uint count)", ORVIK_SCRIPT_OBJ_LAST(SortAscendingRange)},
                {"void sortDesc()", ORVIK_SCRIPT_OBJ_LAST(SortDescending)},
                {"void sortDesc(uint startAt, uint count)", ORVIK_SCRIPT_OBJ_LAST(SortDescendingRange)},
                GuardedMethod<&CScriptArray::Reverse>("void reverse()"),
                {"int find(const T&in if_handle_then_const value) const",
                 ORVIK_SCRIPT_OBJ_LAST(FindFromStart)},
                {"int find(uint startAt, const T&in if_handle_then_const value) const",
                 ORVIK_SCRIPT_OBJ_LAST(Find)},
                {"int findByRef(const T&in if_handle_then_const value) const",
                 ORVIK_SCRIPT_OBJ_LAST(FindByRefFromStart)},
                {"int findByRef(uint startAt, const T&in if_handle_then_const value) const",
                 ORVIK_SCRIPT_OBJ_LAST(FindByRef)},
                GuardedMethod < &CScriptArray::operator==>("bool opEquals(const array<T>&in) const"),
                GuardedMethod<&CScriptArray::IsEmpty>("bool isEmpty() const"),
            }));
    // Registered before sort, whose declaration names less and could not be parsed without it.
    result = std::min({result, 0,
                       engine.RegisterFuncdef("bool array<T>::less(const T&in if_handle_then_const a, "
                                              "const T&in if_handle_then_const b)")});
    result = std::min(result,
                      RegisterMethods(engine, "array<T>",
                                      {{"void sort(const less &in, uint startAt = 0, uint count = uint(-1))",
                                        ORVIK_SCRIPT_OBJ_LAST(SortWith)}}));
    // The type is registered with asOBJ_GC, which requires these five behaviours: the collector
    // uses them to count, flag and follow references and to break cycles.
    behaviour(asBEHAVE_GETREFCOUNT, {"int f()", ORVIK_SCRIPT_METHOD(CScriptArray, GetRefCount)});
    behaviour(asBEHAVE_SETGCFLAG, {"void f()", ORVIK_SCRIPT_METHOD(CScriptArray, SetFlag)});
    behaviour(asBEHAVE_GETGCFLAG, {"bool f()", ORVIK_SCRIPT_METHOD(CScriptArray, GetFlag)});
    behaviour(asBEHAVE_ENUMREFS, {"void f(int&in)", ORVIK_SCRIPT_METHOD(CScriptArray, EnumReferences)});
    behaviour(asBEHAVE_RELEASEREFS, {"void f(int&in)", ORVIK_SCRIPT_METHOD(CScriptArray, ReleaseAllHandles)});
    // Makes the T[] syntax stand for array<T>, which must be registered by then.
    return std::min(result, engine.RegisterDefaultArrayType("array<T>"));
}
} // namespace Orvik::AngelScriptEngine
