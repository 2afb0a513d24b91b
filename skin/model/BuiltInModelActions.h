#pragma once

#include <memory>

namespace Orvik::AppEngine
{
class CCustomActionFactoryMap;
class ICustomActionFactory;

// The process-wide table of the engine's own model action types, shared by
// every skin model factory (each makes a private copy of a type only when a
// skin uses it). The application services fill it at load; each change makes
// a new table, so a factory keeps the one it was made with.

// False (and the prototype deleted) for a null prototype, an empty name or a
// name already in the table.
bool AddBuiltInModelActionPrototype(const char* name, ICustomActionFactory* prototype);
// Deletes the prototype of that name; false when there is none.
bool RemoveBuiltInModelActionPrototype(const char* name);
// The current table, in insertion order; never null, immutable.
std::shared_ptr<const CCustomActionFactoryMap> GetBuiltInModelActionTypes();
} // namespace Orvik::AppEngine
