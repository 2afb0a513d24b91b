#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::System
{
class IPreciseClock;
}

namespace Orvik::AngelScriptEngine
{
// The reference type "StopWatch": Start, Stop and the property elapsed in
// milliseconds, over the framework's precise watch.
int RegisterStopWatchScriptAPI(asIScriptEngine& engine);

// For tests only: the clock of the watches made from now on (null: the
// monotonic clock). The clock must outlive them.
void SetStopWatchClockForTests(const System::IPreciseClock* clock);
} // namespace Orvik::AngelScriptEngine
