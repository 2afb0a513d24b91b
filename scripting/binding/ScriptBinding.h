#pragma once

#include "scripting/binding/AngelScript.h"

#include "scripting/binding/ScriptGeneric.h"

#include <initializer_list>

namespace Orvik::AngelScriptEngine
{
// One registered function with both of its bindings: the native call and the
// generic wrapper with the same behaviour. Registrations are tables of these,
// so that both roads come from one list.
struct SScriptFunction
{
    const char* declaration;
    asSFuncPtr native;
    asDWORD nativeConvention;
    asSFuncPtr generic;
};

// Table entries: a plain function, a method of the object, and a function
// whose last parameter is the object.
#define ORVIK_SCRIPT_FUNCTION(f)                                                                             \
    asFUNCTION(f), asCALL_CDECL, asFUNCTION(::Orvik::AngelScriptEngine::Generic::Function<f>::Call)
#define ORVIK_SCRIPT_METHOD(c, m)                                                                            \
    asMETHOD(c, m), asCALL_THISCALL, asFUNCTION(::Orvik::AngelScriptEngine::Generic::Method<&c::m>::Call)
#define ORVIK_SCRIPT_OBJ_LAST(f)                                                                             \
    asFUNCTION(f), asCALL_CDECL_OBJLAST, asFUNCTION(::Orvik::AngelScriptEngine::Generic::ObjectLast<f>::Call)

// Whether registrations take the generic road: when the library was built
// for maximum portability, or when a test forced it.
bool UseGenericBinding();

// For tests only: forces the generic road for engines initialised from now on.
void ForceGenericBindingForTests(bool force);

// Registration helpers over the chosen road; each returns the first negative
// result of the library, or 0.
int RegisterGlobalFunctions(asIScriptEngine& engine, std::initializer_list<SScriptFunction> functions);
int RegisterMethods(asIScriptEngine& engine, const char* type,
                    std::initializer_list<SScriptFunction> methods);
int RegisterBehaviour(asIScriptEngine& engine, const char* type, asEBehaviours behaviour,
                      const SScriptFunction& function);
} // namespace Orvik::AngelScriptEngine
