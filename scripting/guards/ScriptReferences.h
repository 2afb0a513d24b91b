#pragma once

#include "scripting/binding/AngelScript.h"

#include <cstddef>

namespace Orvik::AngelScriptEngine
{
class CScriptHeap;

// What the script library's reference counts see of script values (see
// kScriptReferences): each live script object and array counts one in its
// engine's heap, and so does each slot that holds a reference.

// Whether a value of the type holds a reference the library counts: a
// handle, an object of a reference type, or a value type that holds one
// (those the collector knows of, such as "ref" and "dictionaryValue").
// The type is the one of the type id (null for a primitive).
bool HoldsReference(int typeId, const asITypeInfo* type);

// The references one more element of an array of the type counts: its slot
// and, when the array makes the element's object, that object.
std::size_t ElementReferences(const asITypeInfo& arrayType);

// The references a function compiled from a script's text of the bytes may
// hold: one per type or function its code names, each time it names one, so
// at most one per byte and per token of the compile, and the two that the
// function's signature and eval's wrapping may add.
std::size_t CodeReferences(std::size_t textBytes);

// Tells the engine's heap what each script class of the module counts per
// object: one, and one per member that holds a reference.
void CountClassReferences(const asIScriptModule& module, CScriptHeap& heap);
} // namespace Orvik::AngelScriptEngine
