/*
 * Builds, at compile time, a generic-convention function around each native function or method
 * given as a template argument. Partial specialisations take the signature apart; Call makes an
 * index sequence for the parameters, and Invoke expands it into one Argument per parameter inside
 * a lambda that Store runs. Store chooses the library's way of returning from the result type. No
 * state is kept, so the address of Call is all that a registration needs.
 */
#pragma once

#include "scripting/binding/AngelScript.h"

#include <cstddef>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

// Generic-convention adapters: each reads the arguments of a generic call
// through the library's accessors (never by casting its 4-byte aligned stack),
// calls the native function and stores its result. References and handles
// arrive as addresses; a class passed by value is copied from its object; a
// returned pointer is a handle whose reference the function already holds; a
// returned reference is an address; a class returned by value is constructed
// in the return location.
namespace Orvik::AngelScriptEngine::Generic
{
// The order of the branches matters: bool, float and double are matched before the plain sizes. A
// float read by its size would have its bits converted as a number, so 1.0f, which is 0x3F800000,
// would arrive as 1065353216.0f.
template <class T> T Argument(asIScriptGeneric* call, asUINT index)
{
    using V = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_reference_v<T>)
    {
        // T keeps its reference, so the native function works on the very object the script
        // passed, and changes made through it reach the script.
        return *static_cast<V*>(call->GetArgAddress(index));
    }
    else if constexpr (std::is_pointer_v<T>)
    {
        return static_cast<T>(call->GetArgAddress(index));
    }
    else if constexpr (std::is_class_v<V>)
    {
        return *static_cast<V*>(call->GetArgObject(index));
    }
    else if constexpr (std::is_same_v<V, bool>)
    {
        return call->GetArgByte(index) != 0;
    }
    else if constexpr (std::is_same_v<V, float>)
    {
        return call->GetArgFloat(index);
    }
    else if constexpr (std::is_same_v<V, double>)
    {
        return call->GetArgDouble(index);
    }
    else if constexpr (sizeof(V) == 8)
    {
        return V(call->GetArgQWord(index));
    }
    else if constexpr (sizeof(V) == 1)
    {
        return V(call->GetArgByte(index));
    }
    else if constexpr (sizeof(V) == 2)
    {
        return V(call->GetArgWord(index));
    }
    else
    {
        static_assert(sizeof(V) == 4, "arguments are references, pointers, bool, 1- to 8-byte numbers");
        // Serves signed numbers and enums as well: the bits 0xFFFFFFFF become -1 for an int.
        return V(call->GetArgDWord(index));
    }
}

// The type of the function's own object parameter decides the form: an object taken by reference
// is dereferenced here, one taken by pointer is passed on as it is.
template <class T> T Object(asIScriptGeneric* call)
{
    if constexpr (std::is_reference_v<T>)
    {
        return *static_cast<std::remove_reference_t<T>*>(call->GetObject());
    }
    else
    {
        return static_cast<T>(call->GetObject());
    }
}

// R has to be named by the caller, and invoke runs exactly once in whichever branch is compiled.
// The arguments are read inside invoke, so they are fetched before any result is stored.
template <class R, class F> void Store(asIScriptGeneric* call, F&& invoke)
{
    using V = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (std::is_void_v<R>)
    {
        invoke();
    }
    else if constexpr (std::is_reference_v<R>)
    {
        // Only the address is handed over, so what the function refers to must outlive the call.
        call->SetReturnAddress(const_cast<V*>(&invoke()));
    }
    else if constexpr (std::is_pointer_v<R>)
    {
        *static_cast<void**>(call->GetAddressOfReturnLocation()) =
            const_cast<void*>(static_cast<const void*>(invoke()));
    }
    else if constexpr (std::is_same_v<V, bool>)
    {
        call->SetReturnByte(invoke() ? 1 : 0);
    }
    else if constexpr (std::is_same_v<V, float>)
    {
        call->SetReturnFloat(invoke());
    }
    else if constexpr (std::is_same_v<V, double>)
    {
        call->SetReturnDouble(invoke());
    }
    else if constexpr (std::is_class_v<V>)
    {
        // The return location is raw memory with no object in it yet, so the value is constructed
        // there and not assigned.
        new (call->GetAddressOfReturnLocation()) V(invoke());
    }
    else if constexpr (sizeof(V) == 8)
    {
        call->SetReturnQWord(asQWORD(invoke()));
    }
    else if constexpr (sizeof(V) == 1)
    {
        call->SetReturnByte(asBYTE(invoke()));
    }
    else
    {
        // A 2-byte result also ends here and stops the build, although 2-byte arguments are
        // accepted.
        static_assert(sizeof(V) == 4,
                      "results are references, pointers, classes, bool, 1-, 4- or 8-byte numbers");
        call->SetReturnDWord(asDWORD(invoke()));
    }
}

// A plain function: every argument comes from the call.
template <auto F> struct Function;
template <class R, class... A, R (*F)(A...)> struct Function<F>
{
    static void Call(asIScriptGeneric* call) { Invoke(call, std::index_sequence_for<A...>()); }
    template <std::size_t... I> static void Invoke(asIScriptGeneric* call, std::index_sequence<I...>)
    {
        // The lambda names its return type because a deduced one would drop the reference of an
        // R&, and Store could then not take the result's address.
        Store<R>(call, [&]() -> R { return F(Argument<A>(call, asUINT(I))...); });
    }
};

// A function whose last parameter is the object.
template <auto F> struct ObjectLast;
template <class R, class... A, R (*F)(A...)> struct ObjectLast<F>
{
    // The last parameter gets no index, since the object is not among the call's arguments: for
    // f(int, float, T&) the indices are 0 and 1, and T& comes from Object.
    static void Call(asIScriptGeneric* call) { Invoke(call, std::make_index_sequence<sizeof...(A) - 1>()); }
    template <std::size_t... I> static void Invoke(asIScriptGeneric* call, std::index_sequence<I...>)
    {
        using Arguments = std::tuple<A...>;
        using Self = std::tuple_element_t<sizeof...(A) - 1, Arguments>;
        Store<R>(call,
                 [&]() -> R {
                     return F(Argument<std::tuple_element_t<I, Arguments>>(call, asUINT(I))...,
                              Object<Self>(call));
                 });
    }
};

// A member function of the object.
template <auto M> struct Method;
template <class C, class R, class... A, R (C::*M)(A...)> struct Method<M>
{
    static void Call(asIScriptGeneric* call) { Invoke(call, std::index_sequence_for<A...>()); }
    template <std::size_t... I> static void Invoke(asIScriptGeneric* call, std::index_sequence<I...>)
    {
        Store<R>(call,
                 [&]() -> R
                 { return (static_cast<C*>(call->GetObject())->*M)(Argument<A>(call, asUINT(I))...); });
    }
};
// A const method has a pointer type of its own, which the specialisation above does not match.
template <class C, class R, class... A, R (C::*M)(A...) const> struct Method<M>
{
    static void Call(asIScriptGeneric* call) { Invoke(call, std::index_sequence_for<A...>()); }
    template <std::size_t... I> static void Invoke(asIScriptGeneric* call, std::index_sequence<I...>)
    {
        Store<R>(call,
                 [&]() -> R
                 { return (static_cast<const C*>(call->GetObject())->*M)(Argument<A>(call, asUINT(I))...); });
    }
};
} // namespace Orvik::AngelScriptEngine::Generic
