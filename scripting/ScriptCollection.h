#pragma once

#include "scripting/AngelScript.h"

#include <cstddef>
#include <functional>

namespace Orvik::AngelScriptEngine
{
// Collections of an engine's garbage bounded by a count of the collector's
// steps, not by the garbage: the library frees a released chain of objects
// one object per pass over its list of objects, so a full collection of a
// chain takes time that grows with the square of its length.

// Takes collector steps (each destroys at most one object) until done
// answers true (asked every few steps; none: never), the collector has gone
// over its objects a few times without destroying one, or the steps are
// spent. Answers whether done answered true.
bool CollectInSteps(asIScriptEngine& engine, std::size_t steps, const std::function<bool()>& done = {});

// For an engine being unloaded, whose every object is dead: drops the
// handles the members of its script objects hold, in one pass over the
// collector's objects, which leaves no chain for the collector to free one
// object at a time (the modules' discard runs a full collection of its own).
void DropScriptObjectHandles(asIScriptEngine& engine);

// How many objects the engine's collector holds.
std::size_t CollectedObjects(const asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
