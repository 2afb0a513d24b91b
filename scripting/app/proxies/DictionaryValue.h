#pragma once

namespace AngelScript
{
class CScriptDictionary;
}

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngineAngelScript
{
// The object's stored form written into a script dictionary, and read back
// from one, on the engine of the running script. False where the object has
// no stored form, no script runs or the form does not fit.
bool SaveValueTo(Runtime::IDynamicObject* object, AngelScript::CScriptDictionary& dictionary);
bool LoadValueFrom(Runtime::IDynamicObject* object, const AngelScript::CScriptDictionary& dictionary);
} // namespace Orvik::AppEngineAngelScript
