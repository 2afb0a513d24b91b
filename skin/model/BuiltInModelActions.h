#pragma once

#include <cstddef>

namespace Orvik::AppEngine
{
class ICustomActionFactory;

// The process-wide table of the engine's own model action types, which every
// new skin model factory copies (a clone of each) at construction. The
// application services fill it at load, before any factory exists; the table
// owns its prototypes. Not for use while factories are being built on other
// threads.

// False (and the prototype deleted) for a null prototype, an empty name or a
// name already in the table.
bool AddBuiltInModelActionPrototype(const char* name, ICustomActionFactory* prototype);
// Deletes the prototype of that name; false when there is none.
bool RemoveBuiltInModelActionPrototype(const char* name);
// In insertion order.
std::size_t GetBuiltInModelActionCount();
const char* GetBuiltInModelActionName(std::size_t index);
const ICustomActionFactory& GetBuiltInModelActionPrototype(std::size_t index);
} // namespace Orvik::AppEngine
