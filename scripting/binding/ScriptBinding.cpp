/*
 * Registers tables of native functions with the script engine, taking for each entry either its
 * native call or its generic wrapper. The road is chosen per entry from the library's build
 * options and a process-wide switch, so the tables themselves need not know which one is in use. A
 * failed entry does not stop the ones after it, and the caller learns of the first failure.
 */
#include "scripting/binding/ScriptBinding.h"

#include <atomic>
#include <cstring>

namespace Orvik::AngelScriptEngine
{
namespace
{
std::atomic<bool> genericForced{false};

asSFuncPtr Pointer(const SScriptFunction& function, asDWORD& convention)
{
    if (UseGenericBinding())
    {
        convention = asCALL_GENERIC;
        return function.generic;
    }
    convention = function.nativeConvention;
    return function.native;
}

int FirstFailure(int sofar, int result)
{
    // The earliest failure is kept and positive results count as success: results of 5, -10, 7 and
    // -3 in a row give -10.
    return sofar < 0 ? sofar : (result < 0 ? result : 0);
}
} // namespace

bool UseGenericBinding()
{
    // Asked anew for each entry, so the switch must not change while an engine is being
    // registered, or its table would mix both conventions.
    return genericForced.load() || std::strstr(asGetLibraryOptions(), "AS_MAX_PORTABILITY") != nullptr;
}

void ForceGenericBindingForTests(bool force)
{
    genericForced.store(force);
}

int RegisterGlobalFunctions(asIScriptEngine& engine, std::initializer_list<SScriptFunction> functions)
{
    int result = 0;
    for (const SScriptFunction& function : functions)
    {
        asDWORD convention = 0;
        const asSFuncPtr pointer = Pointer(function, convention);
        result =
            FirstFailure(result, engine.RegisterGlobalFunction(function.declaration, pointer, convention));
    }
    return result;
}

int RegisterMethods(asIScriptEngine& engine, const char* type, std::initializer_list<SScriptFunction> methods)
{
    int result = 0;
    for (const SScriptFunction& method : methods)
    {
        asDWORD convention = 0;
        const asSFuncPtr pointer = Pointer(method, convention);
        result =
            FirstFailure(result, engine.RegisterObjectMethod(type, method.declaration, pointer, convention));
    }
    return result;
}

int RegisterBehaviour(asIScriptEngine& engine, const char* type, asEBehaviours behaviour,
                      const SScriptFunction& function)
{
    asDWORD convention = 0;
    const asSFuncPtr pointer = Pointer(function, convention);
    return engine.RegisterObjectBehaviour(type, behaviour, function.declaration, pointer, convention);
}
} // namespace Orvik::AngelScriptEngine
