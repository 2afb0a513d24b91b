#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// Compiles the code as the body of a function "_LocalScript_<n>" returning
// the given type (0: void) that sees the module's globals. The function
// joins the module while it lives, so that the lambdas in the code belong to
// the module and may outlive the function (held by a global or a script
// thread). Without a module, a fresh module "_LocalScript_" replaces the
// previous one. The section names the code in messages ("_LocalScript_"
// when null or empty); the code's first line is reported as line
// lineNumber. Returns the function with one reference owned by the caller
// (given back with ReleaseLocalFunction), or null.
asIScriptFunction* CompileLocalFunction(asIScriptEngine& engine, const char* code, int returnTypeId,
                                        asIScriptModule* module, const char* sectionName, int lineNumber);

// Gives back the caller's reference on a function of CompileLocalFunction
// and takes it out of its module (when the module still exists).
void ReleaseLocalFunction(asIScriptFunction& function);

// Compiles the code as above and runs it on the context (a new one when
// null), or as CRunContext gives while the context is in use. When it finished and a
// result is asked for, the return value is copied there: a handle gains a
// reference, an object is assigned, a primitive copied. Returns 0 when the
// code ran to completion, else the execution state or error code.
int ExecuteString(asIScriptEngine& engine, const char* code, void* result, int resultTypeId,
                  asIScriptModule* module, asIScriptContext* context);

// Copies the context's return value of the given type into result.
void CopyReturnValue(asIScriptEngine& engine, asIScriptContext& context, void* result, int typeId);
} // namespace Orvik::AngelScriptEngine
