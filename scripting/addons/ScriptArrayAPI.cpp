#include "scripting/addons/ScriptArrayAPI.h"

#include "scripting/addons/ScriptArrayAlgorithms.h"
#include "scripting/addons/ScriptStringAPI.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/guards/CContainerUse.h"
#include "scripting/guards/CRunBudget.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/guards/ScriptReferences.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The user-data slot where the add-on's arrays keep a cache for their type.
constexpr asPWORD kArrayCacheUserData = 1000;

// A method of the add-on's array, refused while the array is in use; one
// that may run script code holds the array and marks it in use meanwhile.
template <class R> R Refused(const CScriptArray& array)
{
    if constexpr (std::is_reference_v<R>)
    {
        return const_cast<CScriptArray&>(array);
    }
    else if constexpr (!std::is_void_v<R>)
    {
        return R();
    }
}

constexpr auto kAt = static_cast<void* (CScriptArray::*)(asUINT)>(&CScriptArray::At);
constexpr auto kConstAt = static_cast<const void* (CScriptArray::*)(asUINT) const>(&CScriptArray::At);
constexpr auto kInsertValue = static_cast<void (CScriptArray::*)(asUINT, void*)>(&CScriptArray::InsertAt);

// Whether the method may allocate the array's buffer (see CArrayBlocks).
template <auto M> constexpr bool kGrows = false;
template <> constexpr bool kGrows<kInsertValue> = true;
template <> constexpr bool kGrows<&CScriptArray::InsertLast> = true;

// Whether the method never makes, copies or releases an element: it reads,
// or moves the elements' bytes.
template <auto M> constexpr bool kPlain = false;
template <> constexpr bool kPlain<kAt> = true;
template <> constexpr bool kPlain<kConstAt> = true;
template <> constexpr bool kPlain<&CScriptArray::GetSize> = true;
template <> constexpr bool kPlain<&CScriptArray::IsEmpty> = true;
template <> constexpr bool kPlain<&CScriptArray::Reverse> = true;

template <auto M> struct Guarded;
template <class R, class... A, R (CScriptArray::*M)(A...)> struct Guarded<M>
{
    static R Call(A... arguments, CScriptArray& array)
    {
        if (IsDead(array))
        {
            return Refused<R>(array);
        }
        if constexpr (kGrows<M>)
        {
            const CArrayBlocks blocks(*array.GetArrayObjectType());
            return Run(arguments..., array);
        }
        else
        {
            return Run(arguments..., array);
        }
    }
    static R Run(A... arguments, CScriptArray& array)
    {
        if constexpr (kPlain<M>)
        {
            return ContainerNotInUse(&array, kArrayKind) ? (array.*M)(arguments...) : Refused<R>(array);
        }
        else
        {
            const THeldInUse use(array, kArrayKind, nullptr, ElementsRunScriptCode(array));
            return use ? (array.*M)(arguments...) : Refused<R>(array);
        }
    }
};
template <class R, class... A, R (CScriptArray::*M)(A...) const> struct Guarded<M>
{
    static_assert(kPlain<M>);
    static R Call(A... arguments, const CScriptArray& array)
    {
        return ContainerFree(array, kArrayKind) ? (array.*M)(arguments...) : Refused<R>(array);
    }
};

void RaiseArrayException(const char* text)
{
    if (asIScriptContext* context = asGetActiveContext())
    {
        context->SetException(text);
    }
}

// The add-on computes lengths and ranges in 32 bits, some of them signed:
// each is checked here in 64 bits before it reaches the add-on.
bool LengthAdmitted(std::uint64_t length)
{
    if (length > kArrayElements)
    {
        RaiseArrayException("Too large array size");
        return false;
    }
    return true;
}

// The bytes of an element's slot in the array's buffer.
std::size_t SlotBytes(asITypeInfo& type)
{
    const int subTypeId = type.GetSubTypeId();
    return (subTypeId & asTYPEID_MASK_OBJECT) != 0 ? sizeof(void*)
                                                   : std::size_t(type.GetEngine()->GetSizeOfPrimitiveType(subTypeId));
}

// The bytes of one element: its slot and, when it is an object of its own,
// that object.
std::size_t ElementBytes(asITypeInfo& type)
{
    const int subTypeId = type.GetSubTypeId();
    std::size_t each = SlotBytes(type);
    if ((subTypeId & asTYPEID_MASK_OBJECT) != 0 && (subTypeId & asTYPEID_OBJHANDLE) == 0)
    {
        each += std::size_t(type.GetSubType()->GetSize());
    }
    return each;
}

// Whether count more elements fit the engine's heap, in bytes and in
// references. Copies of a string value also count as string bytes of the
// run. Raises the exception when not.
bool AdmitElements(asITypeInfo& type, std::size_t count, const void* value)
{
    if (WouldPassScriptHeapLimit(count * ElementBytes(type), count * ElementReferences(type)))
    {
        if (asIScriptContext* context = asGetActiveContext())
        {
            context->SetException("Out of memory");
        }
        return false;
    }
    if (value != nullptr && type.GetSubTypeId() == type.GetEngine()->GetStringFactoryReturnTypeId())
    {
        const std::size_t length = static_cast<const std::string*>(value)->size();
        return AdmitStringBytes(length, count * length);
    }
    return true;
}

// Grows the array to the length, each new element a copy of the value when
// one is given. The room is taken at once; the elements are made in steps of
// a few million bytes with the run's clock read before each, so that the
// time limit stops a large allocation or fill. False, with the array whole
// at a length short of the one asked, when the run must end or an element
// could not be made or raised an exception.
bool GrowInSteps(CScriptArray& array, asUINT length, void* value)
{
    constexpr std::size_t kBytesPerStep = std::size_t(4) << 20;
    const std::size_t step =
        std::max<std::size_t>(1, kBytesPerStep / ElementBytes(*array.GetArrayObjectType()));
    array.Reserve(length);
    for (asUINT size = array.GetSize(); size < length;)
    {
        if (CRunBudget::ActiveRunMustEnd() || CRunBudget::ActiveRunRaised())
        {
            return false;
        }
        const asUINT next = asUINT(std::min<std::uint64_t>(length, size + step));
        array.Resize(next);
        if (array.GetSize() != next)
        {
            return false;
        }
        for (asUINT i = size; value != nullptr && i < next; ++i)
        {
            array.SetValue(i, value);
        }
        size = next;
    }
    return true;
}

// A new array of the length; null, with nothing left behind, when it was
// refused or the run must end before it was whole.
CScriptArray* MakeGrown(asITypeInfo* type, asUINT length, void* value)
{
    const CArrayBlocks blocks(*type);
    if (!LengthAdmitted(length) || !AdmitElements(*type, length, value))
    {
        return nullptr;
    }
    CScriptArray* array = CScriptArray::Create(type);
    if (!GrowInSteps(*array, length, value))
    {
        array->Release();
        return nullptr;
    }
    return array;
}

// Whether the array may take the length: within the add-on's bound and, when
// longer, the elements it gains within the heap. Growth within the room the
// array already holds takes no new slots: only objects of the elements, if
// they are objects of their own.
bool GrowthAdmitted(const CScriptArray& array, asUINT length)
{
    if (!LengthAdmitted(length))
    {
        return false;
    }
    asITypeInfo& type = *array.GetArrayObjectType();
    const bool withinRoom = length <= array.GetCapacity() && ElementBytes(type) == SlotBytes(type);
    return length <= array.GetSize() || withinRoom || AdmitElements(type, length - array.GetSize(), nullptr);
}

// Growth is admitted by the heap, which may collect garbage first and run
// destructors: the operations that grow an array by admission hold it.
void Resize(asUINT length, CScriptArray& array)
{
    if (IsDead(array))
    {
        return;
    }
    const CArrayBlocks blocks(*array.GetArrayObjectType());
    const THeldInUse use(array, kArrayKind);
    if (!use || !GrowthAdmitted(array, length))
    {
        return;
    }
    if (length <= array.GetSize())
    {
        array.Resize(length);
    }
    else
    {
        GrowInSteps(array, length, nullptr);
    }
}

void Reserve(asUINT length, CScriptArray& array)
{
    if (IsDead(array))
    {
        return;
    }
    const CArrayBlocks blocks(*array.GetArrayObjectType());
    const THeldInUse use(array, kArrayKind);
    if (!use || !GrowthAdmitted(array, length))
    {
        return;
    }
    array.Reserve(length);
}

void RemoveRange(asUINT start, asUINT count, CScriptArray& array)
{
    if (IsDead(array))
    {
        return;
    }
    const THeldInUse use(array, kArrayKind, nullptr, ElementsRunScriptCode(array));
    if (!use)
    {
        return;
    }
    if (start > array.GetSize())
    {
        RaiseArrayException("Index out of bounds");
        return;
    }
    array.RemoveRange(start, asUINT(std::min<std::uint64_t>(count, array.GetSize() - start)));
}

// Inserts the other array (possibly this one) before the index.
void InsertArray(asUINT index, const CScriptArray& other, CScriptArray& array)
{
    if (IsDead(array) || IsDead(other))
    {
        return;
    }
    const CArrayBlocks blocks(*array.GetArrayObjectType());
    const THeldInUse use(array, kArrayKind, &other);
    if (!use || !LengthAdmitted(std::uint64_t(array.GetSize()) + other.GetSize()) ||
        !AdmitElements(*array.GetArrayObjectType(), other.GetSize(), nullptr))
    {
        return;
    }
    array.InsertAt(index, other);
}

CScriptArray& AssignArray(const CScriptArray& other, CScriptArray& array)
{
    if (IsDead(array) || IsDead(other))
    {
        return array;
    }
    const CArrayBlocks blocks(*array.GetArrayObjectType());
    const THeldInUse use(array, kArrayKind, &other);
    if (use && (other.GetSize() <= array.GetSize() ||
                AdmitElements(*array.GetArrayObjectType(), other.GetSize() - array.GetSize(), nullptr)))
    {
        array = other;
    }
    return array;
}

CScriptArray* MakeArray(asITypeInfo* type)
{
    const CArrayBlocks blocks(*type);
    return CScriptArray::Create(type);
}

CScriptArray* MakeArrayOfLength(asITypeInfo* type, asUINT length)
{
    return MakeGrown(type, length, nullptr);
}

CScriptArray* MakeArrayOfValue(asITypeInfo* type, asUINT length, void* value)
{
    return MakeGrown(type, length, value);
}

CScriptArray* MakeArrayFromList(asITypeInfo* type, void* list)
{
    const CArrayBlocks blocks(*type);
    return CScriptArray::Create(type, list);
}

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
    const int typeId = arrayType->GetSubTypeId();
    if (typeId == asTYPEID_VOID)
    {
        return false;
    }
    if ((typeId & asTYPEID_MASK_OBJECT) == 0)
    {
        notCollected = true;
        return true;
    }
    const asITypeInfo& subType = *arrayType->GetSubType();
    const asDWORD flags = subType.GetFlags();
    if ((typeId & asTYPEID_OBJHANDLE) != 0)
    {
        // A script class that is not final may have collected subclasses.
        notCollected =
            (flags & asOBJ_GC) == 0 && ((flags & asOBJ_SCRIPT_OBJECT) == 0 || (flags & asOBJ_NOINHERIT) != 0);
        return true;
    }
    const bool needsDefault = (flags & asOBJ_REF) != 0 || (flags & asOBJ_POD) == 0;
    if (needsDefault && !HasDefaultMaker(subType))
    {
        arrayType->GetEngine()->WriteMessage("array", 0, 0, asMSGTYPE_ERROR,
                                             (flags & asOBJ_REF) != 0
                                                 ? "The subtype has no default factory"
                                                 : "The subtype has no default constructor");
        return false;
    }
    notCollected = (flags & asOBJ_GC) == 0;
    return true;
}

void FreeArrayCache(asITypeInfo* type)
{
    FreeScriptArrayBlock(type->GetUserData(kArrayCacheUserData));
}

template <auto M> SScriptFunction GuardedMethod(const char* declaration)
{
    return {declaration, asFUNCTION(Guarded<M>::Call), asCALL_CDECL_OBJLAST,
            asFUNCTION(Generic::ObjectLast<Guarded<M>::Call>::Call)};
}
} // namespace

bool AppendGrowing(CScriptArray& array, void* value, asUINT& reserved)
{
    constexpr asUINT kElementsPerLook = 4096;
    const asUINT size = array.GetSize();
    if (size != 0 && size % kElementsPerLook == 0 && CRunBudget::ActiveRunMustEnd())
    {
        return false;
    }
    if (size >= kArrayElements)
    {
        RaiseArrayException("Too large array size");
        return false;
    }
    if (size >= reserved)
    {
        reserved = asUINT(
            std::min<std::uint64_t>(std::max<std::uint64_t>(16, 2 * std::uint64_t(size)), kArrayElements));
        array.Reserve(reserved);
    }
    array.InsertLast(value);
    return array.GetSize() == size + 1;
}

int RegisterScriptArrayAPI(asIScriptEngine& engine)
{
    engine.SetTypeInfoUserDataCleanupCallback(FreeArrayCache, kArrayCacheUserData);
    int result =
        std::min(0, engine.RegisterObjectType("array<class T>", 0, asOBJ_REF | asOBJ_GC | asOBJ_TEMPLATE));
    const auto behaviour = [&](asEBehaviours kind, const SScriptFunction& function) {
        result = std::min({result, 0, RegisterBehaviour(engine, "array<T>", kind, function)});
    };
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
                {"array<T> &opAssign(const array<T>&in)", ORVIK_SCRIPT_OBJ_LAST(AssignArray)},
                GuardedMethod<kInsertValue>("void insertAt(uint index, const T&in value)"),
                {"void insertAt(uint index, const array<T>& arr)", ORVIK_SCRIPT_OBJ_LAST(InsertArray)},
                GuardedMethod<&CScriptArray::InsertLast>("void insertLast(const T&in value)"),
                GuardedMethod<&CScriptArray::RemoveAt>("void removeAt(uint index)"),
                GuardedMethod<&CScriptArray::RemoveLast>("void removeLast()"),
                {"void removeRange(uint start, uint count)", ORVIK_SCRIPT_OBJ_LAST(RemoveRange)},
                GuardedMethod<&CScriptArray::GetSize>("uint length() const"),
                {"void reserve(uint length)", ORVIK_SCRIPT_OBJ_LAST(Reserve)},
                {"void resize(uint length)", ORVIK_SCRIPT_OBJ_LAST(Resize)},
                {"void sortAsc()", ORVIK_SCRIPT_OBJ_LAST(ArraySortAscending)},
                {"void sortAsc(uint startAt, uint count)", ORVIK_SCRIPT_OBJ_LAST(ArraySortAscendingRange)},
                {"void sortDesc()", ORVIK_SCRIPT_OBJ_LAST(ArraySortDescending)},
                {"void sortDesc(uint startAt, uint count)", ORVIK_SCRIPT_OBJ_LAST(ArraySortDescendingRange)},
                GuardedMethod<&CScriptArray::Reverse>("void reverse()"),
                {"int find(const T&in if_handle_then_const value) const",
                 ORVIK_SCRIPT_OBJ_LAST(ArrayFindFromStart)},
                {"int find(uint startAt, const T&in if_handle_then_const value) const",
                 ORVIK_SCRIPT_OBJ_LAST(ArrayFind)},
                {"int findByRef(const T&in if_handle_then_const value) const",
                 ORVIK_SCRIPT_OBJ_LAST(ArrayFindByRefFromStart)},
                {"int findByRef(uint startAt, const T&in if_handle_then_const value) const",
                 ORVIK_SCRIPT_OBJ_LAST(ArrayFindByRef)},
                {"bool opEquals(const array<T>&in) const", ORVIK_SCRIPT_OBJ_LAST(ArraysEqual)},
                GuardedMethod<&CScriptArray::IsEmpty>("bool isEmpty() const"),
            }));
    result = std::min({result, 0,
                       engine.RegisterFuncdef("bool array<T>::less(const T&in if_handle_then_const a, "
                                              "const T&in if_handle_then_const b)")});
    result = std::min(result,
                      RegisterMethods(engine, "array<T>",
                                      {{"void sort(const less &in, uint startAt = 0, uint count = uint(-1))",
                                        ORVIK_SCRIPT_OBJ_LAST(ArraySortWith)}}));
    behaviour(asBEHAVE_GETREFCOUNT, {"int f()", ORVIK_SCRIPT_METHOD(CScriptArray, GetRefCount)});
    behaviour(asBEHAVE_SETGCFLAG, {"void f()", ORVIK_SCRIPT_METHOD(CScriptArray, SetFlag)});
    behaviour(asBEHAVE_GETGCFLAG, {"bool f()", ORVIK_SCRIPT_METHOD(CScriptArray, GetFlag)});
    behaviour(asBEHAVE_ENUMREFS, {"void f(int&in)", ORVIK_SCRIPT_METHOD(CScriptArray, EnumReferences)});
    behaviour(asBEHAVE_RELEASEREFS, {"void f(int&in)", ORVIK_SCRIPT_METHOD(CScriptArray, ReleaseAllHandles)});
    return std::min(result, engine.RegisterDefaultArrayType("array<T>"));
}
} // namespace Orvik::AngelScriptEngine
