/*
 * Keeps one process-wide set of limits, built on first use, which the setter overwrites in place
 * without a lock.
 */
#include "scripting/guards/ScriptLimits.h"

namespace Orvik::AngelScriptEngine
{
namespace
{
SScriptLimits& Limits()
{
    static SScriptLimits limits;
    return limits;
}
} // namespace

const SScriptLimits& GetScriptLimits()
{
    return Limits();
}

void SetScriptLimitsForTests(const SScriptLimits& limits)
{
    Limits() = limits;
}
} // namespace Orvik::AngelScriptEngine
