#pragma once

#include "scripting/binding/AngelScript.h"

#include <scriptbuilder.h>

namespace Orvik::AngelScriptEngine
{
// The script builder of an engine's module. The module compiles, at each
// build, the sections added since the previous one: the builder's record of
// the sections it took (which it adds only once) starts anew with each build,
// so that a section of a name built before is built again.
class CModuleBuilder final : public CScriptBuilder
{
public:
    void StartNewBuild() { ClearAll(); }
};
} // namespace Orvik::AngelScriptEngine
