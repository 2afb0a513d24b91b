#pragma once

#include "scripting/binding/AngelScript.h"

#include <scriptarray.h>

namespace Orvik::AngelScriptEngine
{
// The searches, comparisons and sorts of "array<T>", as registered methods
// (the array comes last). Each works in steps and looks at the run's time
// between them: once it is up, the method ends and so does the run. One
// that calls script code (opEquals, opCmp, the script's less) holds its
// arrays and marks them in use while it runs (CContainerUse): that code
// cannot free, change or move the elements being compared.

// The kind of container named in the exception of an array in use.
constexpr const char* kArrayKind = "Array";

// Whether making, copying or releasing the array's elements may run script
// code: anything but primitives and value types the collector does not know
// (such as strings).
bool ElementsRunScriptCode(const CScriptArray& array);

int ArrayFind(asUINT start, void* value, const CScriptArray& array);
int ArrayFindFromStart(void* value, const CScriptArray& array);
int ArrayFindByRef(asUINT start, void* reference, const CScriptArray& array);
int ArrayFindByRefFromStart(void* reference, const CScriptArray& array);
bool ArraysEqual(const CScriptArray& other, const CScriptArray& array);
void ArraySortAscending(CScriptArray& array);
void ArraySortAscendingRange(asUINT start, asUINT count, CScriptArray& array);
void ArraySortDescending(CScriptArray& array);
void ArraySortDescendingRange(asUINT start, asUINT count, CScriptArray& array);
void ArraySortWith(asIScriptFunction* less, asUINT start, asUINT count, CScriptArray& array);
} // namespace Orvik::AngelScriptEngine
