#pragma once

#include "scripting/binding/AngelScript.h"

#include <cstddef>
#include <functional>

namespace Orvik::AngelScriptEngine
{
// Collections of an engine's garbage in time linear in what the collector
// holds, whatever links the garbage. The library's collector alone frees a
// released chain of objects one object per pass over its list (an object
// only the collector holds is destroyed as a pass meets it, and the one it
// held is met on the next pass), and its detection of cycles leaves out
// such objects and so everything they hold. Here a root object held only by
// the collector holds every object the collector holds, so one detection
// sees all of them: whatever nothing outside the collector's objects
// reaches is garbage, has its references released through its type's
// release-references behaviour (a script object's destructor runs first)
// and goes in one pass that destroys.

// Registers the root object's type, hidden from scripts. Once per engine,
// before CollectInSteps.
int RegisterCollectionRoots(asIScriptEngine& engine);

// Collects in rounds until done answers true (asked after each round;
// none: never), a round frees nothing more, or the steps are spent: a round
// is one detection, counted a step per object, and the passes that destroy
// what it found. Answers whether done answered true. A collection inside
// another on the same thread does nothing.
bool CollectInSteps(asIScriptEngine& engine, std::size_t steps, const std::function<bool()>& done = {});

// How many objects the engine's collector holds.
std::size_t CollectedObjects(const asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
