#pragma once

#include <cstddef>

namespace Orvik::AngelScriptEngine
{
// Makes the script library allocate through our counting functions, which
// refuse an allocation that would take the library past its heap limit
// (the library then raises "Out of memory" in the script). Runs once, before
// the first engine is made.
void InstallScriptMemoryFunctions();

// Bytes the script library holds now, in the whole process.
std::size_t GetScriptHeapBytes();
} // namespace Orvik::AngelScriptEngine
