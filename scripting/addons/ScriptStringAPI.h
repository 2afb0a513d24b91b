#pragma once

#include "scripting/binding/AngelScript.h"

#include <cstddef>
#include <string>

namespace Orvik::AngelScriptEngine
{
// The script type "string" over std::string with the declarations of the
// library's string add-on, and the string functions (format, parse, split,
// join). Every operation that makes or grows a string checks the string
// limits first: a string longer than the limit raises "String too long", more
// string bytes than a run may make raise "Out of memory". The buffers of the
// strings scripts hold count in the engine's heap, so that strings kept in
// globals across runs stop at the heap limit ("Out of memory") too.
int RegisterScriptString(asIScriptEngine& engine);
// split and join; they need the array type registered after the string.
int RegisterScriptStringUtilities(asIScriptEngine& engine);

// Whether a string of the given length may be made, charging the bytes to the
// active run; raises the script exception and answers false otherwise.
bool AdmitStringBytes(std::size_t resultLength, std::size_t madeBytes);

// The bytes of the buffer of a string of the capacity (none for a short
// string, kept inside the object).
std::size_t StringBufferBytes(std::size_t capacity);
// Charges the buffer of a string that native code made, and a script holds
// from now on, to the current heap.
void HoldStringBuffer(const std::string& text);
// Gives back the charge for the buffer of a string that scripts could change
// and that native code frees (a string field of a native object).
void ReleaseStringBuffer(const std::string& text);
} // namespace Orvik::AngelScriptEngine
