#include "scripting/addons/ScriptArrayAlgorithms.h"

#include "scripting/addons/StoppableMergeSort.h"
#include "scripting/guards/CContainerUse.h"
#include "scripting/guards/CRunBudget.h"
#include "scripting/guards/ScriptReferences.h"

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
// Elements searched between two looks at the run's time, and comparisons
// made between two looks when they call functions of the engine.
constexpr std::size_t kSearchStep = std::size_t(1) << 16;
constexpr unsigned kComparisonsPerLook = 1U << 14;
constexpr unsigned kCallsPerLook = 256;

void Raise(const std::string& text)
{
    if (asIScriptContext* context = asGetActiveContext())
    {
        context->SetException(text.c_str());
    }
}

bool IsPrimitive(int typeId)
{
    return (typeId & ~asTYPEID_MASK_SEQNBR) == 0;
}

bool IsObjectValue(int typeId)
{
    return (typeId & asTYPEID_MASK_OBJECT) != 0 && (typeId & asTYPEID_OBJHANDLE) == 0;
}

// Calls f with a value of the C++ type of a primitive element type; enums
// are 32-bit integers.
template <class F> decltype(auto) WithPrimitiveType(int typeId, F&& f)
{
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

// The element type's opCmp or opEquals that arrays compare with: the one
// method of the name returning int or bool by value, taking the element type
// by reference or handle (const when the elements are handles to const).
struct SComparison
{
    asIScriptFunction* function = nullptr;
    bool several = false;
};

SComparison FindComparison(const asITypeInfo& arrayType, const char* name, int returnTypeId)
{
    const int subTypeId = arrayType.GetSubTypeId();
    const bool mustBeConst = (subTypeId & asTYPEID_HANDLETOCONST) != 0;
    const int bareType = ~(asTYPEID_OBJHANDLE | asTYPEID_HANDLETOCONST);
    const asITypeInfo* subType = arrayType.GetSubType();
    SComparison comparison;
    for (asUINT i = 0; subType != nullptr && i < subType->GetMethodCount(); ++i)
    {
        asIScriptFunction* method = subType->GetMethodByIndex(i);
        asDWORD returnFlags = 0;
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
        const bool accepted = (flags & asTM_INREF) != 0
                                  ? !handle && (!mustBeConst || (flags & asTM_CONST) != 0)
                                  : handle && (!mustBeConst || (parameterType & asTYPEID_HANDLETOCONST) != 0);
        if (!accepted || (parameterType & bareType) != (subTypeId & bareType))
        {
            continue;
        }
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
        if (m_aborted || m_context->Prepare(&function) < 0)
        {
            return false;
        }
        if (object != nullptr)
        {
            m_context->SetObject(object);
        }
        setArguments(*m_context);
        const int result = m_context->Execute();
        m_aborted = result == asEXECUTION_ABORTED;
        return result == asEXECUTION_FINISHED;
    }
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
    explicit CRunClock(unsigned stepsPerLook) : m_stepsPerLook(stepsPerLook) {}
    bool Late()
    {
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
    CRunBudget* m_budget = CRunBudget::OfActiveContext();
    unsigned m_stepsPerLook;
    unsigned m_steps = 0;
    bool m_late = false;
};

// The elements' slots: values for primitives, object pointers otherwise.
template <class T> T* Slots(CScriptArray& array)
{
    return static_cast<T*>(array.GetBuffer());
}

// std::find over the slots in steps; -1 when not found or the run must end.
template <class T> int FindSlot(CScriptArray& array, asUINT start, T key)
{
    const T* slots = Slots<T>(array);
    const std::size_t size = array.GetSize();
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

// Equality of elements that are objects: by the element type's opEquals, or
// else by an opCmp of 0; a null handle equals only a null handle.
class CObjectEquality
{
public:
    explicit CObjectEquality(const CScriptArray& array)
        : m_handles((array.GetElementTypeId() & asTYPEID_OBJHANDLE) != 0),
          m_equals(FindComparison(*array.GetArrayObjectType(), "opEquals", asTYPEID_BOOL)),
          m_compare(FindComparison(*array.GetArrayObjectType(), "opCmp", asTYPEID_INT32))
    {
    }
    // Raises the exception when the type has no comparison to use.
    bool Usable(const CScriptArray& array) const
    {
        if (m_equals.function == nullptr && m_compare.function == nullptr)
        {
            Raise("Type '" + SubTypeName(array) +
                  (m_equals.several ? "' has multiple matching opEquals or opCmp methods"
                                    : "' does not have a matching opEquals or opCmp method"));
            return false;
        }
        return true;
    }
    // The element from a slot, the value from a script argument.
    void* Key(void* value) const { return m_handles ? *static_cast<void**>(value) : value; }
    bool Equal(CEngineCalls& calls, void* element, void* key) const
    {
        if (m_handles && element == key)
        {
            return true;
        }
        if (element == nullptr || (m_equals.function == nullptr && m_compare.function == nullptr))
        {
            return false;
        }
        asIScriptFunction& function = m_equals.function != nullptr ? *m_equals.function : *m_compare.function;
        return calls.Call(function, element,
                          [key](asIScriptContext& context) { context.SetArgObject(0, key); }) &&
               (m_equals.function != nullptr ? calls.Context().GetReturnByte() != 0
                                             : int(calls.Context().GetReturnDWord()) == 0);
    }

private:
    bool m_handles;
    SComparison m_equals;
    SComparison m_compare;
};

int FindObject(CScriptArray& array, asUINT start, void* value)
{
    const CObjectEquality equality(array);
    if (!equality.Usable(array))
    {
        return -1;
    }
    void* key = equality.Key(value);
    CRunClock clock(kCallsPerLook);
    int found = -1;
    {
        CEngineCalls calls(*array.GetArrayObjectType()->GetEngine());
        for (asUINT i = start; i < array.GetSize() && found < 0 && !calls.Aborted() && !clock.Late(); ++i)
        {
            found = equality.Equal(calls, Slots<void*>(array)[i], key) ? int(i) : -1;
        }
    }
    clock.End();
    return found;
}

// Sorts count elements from start by opCmp (objects) or their value, null
// handles first. Descending reverses the comparison (null handles last), so
// equal elements keep their order either way.
void Sort(asUINT start, asUINT count, bool ascending, CScriptArray& array)
{
    const THeldInUse use(array, kArrayKind, nullptr, !IsPrimitive(array.GetElementTypeId()));
    if (!use)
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
    if (count < 2)
    {
        return;
    }
    if (std::uint64_t(start) + count > array.GetSize())
    {
        Raise("Index out of bounds");
        return;
    }
    if (IsPrimitive(typeId))
    {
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
    CRunClock clock(kCallsPerLook);
    {
        CEngineCalls calls(*array.GetArrayObjectType()->GetEngine());
        const auto less = [&](void* a, void* b)
        {
            if (!ascending)
            {
                std::swap(a, b);
            }
            if (a == nullptr || b == nullptr)
            {
                return a == nullptr;
            }
            return calls.Call(*compare.function, a,
                              [b](asIScriptContext& context) { context.SetArgObject(0, b); }) &&
                   int(calls.Context().GetReturnDWord()) < 0;
        };
        StoppableMergeSort(Slots<void*>(array) + start, count, less,
                           [&] { return calls.Aborted() || clock.Late(); });
    }
    clock.End();
}
} // namespace

bool ElementsRunScriptCode(const CScriptArray& array)
{
    // What may hold a reference may hold a script object.
    return HoldsReference(array.GetElementTypeId(), array.GetArrayObjectType()->GetSubType());
}

int ArrayFind(asUINT start, void* value, const CScriptArray& constArray)
{
    auto& array = const_cast<CScriptArray&>(constArray);
    const THeldInUse use(constArray, kArrayKind, nullptr, !IsPrimitive(array.GetElementTypeId()));
    if (!use)
    {
        return -1;
    }
    const int typeId = array.GetElementTypeId();
    if (!IsPrimitive(typeId))
    {
        return FindObject(array, start, value);
    }
    return WithPrimitiveType(typeId, [&](auto type)
                             { return FindSlot(array, start, *static_cast<const decltype(type)*>(value)); });
}

int ArrayFindFromStart(void* value, const CScriptArray& array)
{
    return ArrayFind(0, value, array);
}

// Arrays of one type are equal when their elements are, compared in steps.
bool ArraysEqual(const CScriptArray& constOther, const CScriptArray& constArray)
{
    auto& array = const_cast<CScriptArray&>(constArray);
    auto& other = const_cast<CScriptArray&>(constOther);
    const THeldInUse use(constArray, kArrayKind, &constOther, !IsPrimitive(array.GetElementTypeId()));
    if (!use || array.GetArrayObjectType() != other.GetArrayObjectType() ||
        array.GetSize() != other.GetSize())
    {
        return false;
    }
    const int typeId = array.GetElementTypeId();
    if (IsPrimitive(typeId))
    {
        return WithPrimitiveType(
            typeId,
            [&](auto type)
            {
                using T = decltype(type);
                for (std::size_t at = 0; at < array.GetSize(); at += kSearchStep)
                {
                    const std::size_t end = std::min<std::size_t>(array.GetSize(), at + kSearchStep);
                    if ((at != 0 && CRunBudget::ActiveRunMustEnd()) ||
                        !std::equal(Slots<T>(array) + at, Slots<T>(array) + end, Slots<T>(other) + at))
                    {
                        return false;
                    }
                }
                return true;
            });
    }
    const CObjectEquality equality(array);
    CRunClock clock(kCallsPerLook);
    bool equal = true;
    {
        CEngineCalls calls(*array.GetArrayObjectType()->GetEngine());
        for (asUINT i = 0; i < array.GetSize() && equal; ++i)
        {
            equal = !calls.Aborted() && !clock.Late() &&
                    equality.Equal(calls, Slots<void*>(array)[i], Slots<void*>(other)[i]);
        }
    }
    clock.End();
    return equal;
}

// The element at the address: handles by the object they refer to, objects
// by their address, primitives by the address of their slot.
int ArrayFindByRef(asUINT start, void* reference, const CScriptArray& constArray)
{
    auto& array = const_cast<CScriptArray&>(constArray);
    if (!ContainerFree(constArray, kArrayKind))
    {
        return -1;
    }
    const int typeId = array.GetElementTypeId();
    if ((typeId & asTYPEID_MASK_OBJECT) != 0)
    {
        return FindSlot(array, start,
                        (typeId & asTYPEID_OBJHANDLE) != 0 ? *static_cast<void**>(reference) : reference);
    }
    const auto size = std::uintptr_t(array.GetArrayObjectType()->GetEngine()->GetSizeOfPrimitiveType(typeId));
    const auto offset = std::uintptr_t(reference) - std::uintptr_t(array.GetBuffer());
    const std::uintptr_t index = offset / size;
    return offset % size == 0 && index >= start && index < array.GetSize() ? int(index) : -1;
}

int ArrayFindByRefFromStart(void* reference, const CScriptArray& array)
{
    return ArrayFindByRef(0, reference, array);
}

void ArraySortAscending(CScriptArray& array)
{
    if (!IsDead(array))
    {
        Sort(0, array.GetSize(), true, array);
    }
}

void ArraySortAscendingRange(asUINT start, asUINT count, CScriptArray& array)
{
    Sort(start, count, true, array);
}

void ArraySortDescending(CScriptArray& array)
{
    if (!IsDead(array))
    {
        Sort(0, array.GetSize(), false, array);
    }
}

void ArraySortDescendingRange(asUINT start, asUINT count, CScriptArray& array)
{
    Sort(start, count, false, array);
}

// Sorts by the script's less over the elements from start, at most count of
// them; less receives the elements' addresses.
void ArraySortWith(asIScriptFunction* less, asUINT start, asUINT count, CScriptArray& array)
{
    const THeldInUse use(array, kArrayKind);
    if (!use || count < 2)
    {
        return;
    }
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(start) + count, array.GetSize());
    if (start >= end)
    {
        Raise("Index out of bounds");
        return;
    }
    if (less == nullptr)
    {
        return;
    }
    const int typeId = array.GetElementTypeId();
    CRunClock clock(kCallsPerLook);
    {
        CEngineCalls calls(*array.GetArrayObjectType()->GetEngine());
        const auto sort = [&](auto type)
        {
            using T = decltype(type);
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
            sort(static_cast<void*>(nullptr));
        }
    }
    clock.End();
}
} // namespace Orvik::AngelScriptEngine
