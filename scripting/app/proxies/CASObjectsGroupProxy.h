#pragma once

#include "scripting/app/proxies/CASProxyBase.h"
#include "scripting/binding/AngelScript.h"

#include <string>

namespace AngelScript
{
class CScriptArray;
class CScriptHandle;
class CScriptDictionary;
} // namespace AngelScript

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngineAngelScript
{
class CASAppScriptEngine;

// "Ov::ConstGroup": members by name (as the script objects of the model),
// their names, and the group's values saved into a dictionary.
class CASConstObjectsGroupProxy : public CASProxyBase
{
public:
    CASConstObjectsGroupProxy(CASProxySet& set, Runtime::IDynamicObject* group, CASAppScriptEngine& engine,
                              int kind = kConstGroupProxy);
    void Disconnect() override { m_read = nullptr; }

    bool SaveTo(AngelScript::CScriptDictionary& dictionary) const;
    AngelScript::CScriptHandle Index(const std::string& name) const;
    AngelScript::CScriptArray* GetKeys() const;
    Runtime::IDynamicObject* GetRead() const { return m_read; }

protected:
    Runtime::IDynamicObject* m_read;
    CASAppScriptEngine* m_engine;
    AngelScriptEngine::asITypeInfo* m_stringArray;
};

// "Ov::Group": loads and copies values, adds and removes members.
class CASObjectsGroupProxy : public CASConstObjectsGroupProxy
{
public:
    CASObjectsGroupProxy(CASProxySet& set, Runtime::IDynamicObject* group, CASAppScriptEngine& engine);
    void Disconnect() override;

    bool LoadFrom(const AngelScript::CScriptDictionary& dictionary);
    CASObjectsGroupProxy& Assign(const CASConstObjectsGroupProxy& other);
    // Adds the model object with identifier id under alias (id when empty).
    bool Add(const std::string& id, const std::string& alias);
    void Remove(const std::string& alias);

private:
    Runtime::IDynamicObject* m_write;
};
} // namespace Orvik::AppEngineAngelScript
