/*
 * Lets scripts look up a group's members by name, list the names, copy values and change the
 * membership. Both classes keep a plain pointer to the same model object and ask it for the
 * interface a call needs, after Check has tested the thread and the pointer. Values travel in
 * serialized form: SaveTo and LoadFrom go through a script dictionary, Assign through a memory
 * buffer. Membership goes through the group interface, with Add finding its objects in the
 * engine's connected dictionary.
 */
#include "scripting/app/proxies/CASObjectsGroupProxy.h"

#include "datamodel/IObjectsGroup.h"
#include "datamodel/serialization/IValueDeSerialize.h"
#include "datamodel/serialization/IValueSerialize.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CReadDataStreamAttribute.h"
#include "foundation/serialization/CWriteDataStreamAttribute.h"
#include "scripting/addons/ScriptArrayAPI.h"
#include "scripting/app/CASAppScriptEngine.h"
#include "scripting/app/proxies/DictionaryValue.h"

#include <scriptarray.h>
#include <scriptdictionary.h>
#include <scripthandle.h>

#include "scripting/app/proxies/FindInterface.h"
#include <memory>

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

// The array type is looked up once here and reused by GetKeys; without a script engine it stays
// null and GetKeys answers null.
CASConstObjectsGroupProxy::CASConstObjectsGroupProxy(CASProxySet& set, Runtime::IDynamicObject* group,
                                                     CASAppScriptEngine& engine, int kind)
    : CASProxyBase(set, kind), m_read(group), m_engine(&engine),
      m_stringArray(engine.GetScriptEngine() != nullptr
                        ? engine.GetScriptEngine()->GetTypeInfoByDecl("array<string>")
                        : nullptr)
{
}

bool CASConstObjectsGroupProxy::SaveTo(CScriptDictionary& dictionary) const
{
    return Check(m_read) && SaveValueTo(m_read, dictionary);
}

CScriptHandle CASConstObjectsGroupProxy::Index(const std::string& name) const
{
    if (!Check(m_read))
    {
        return {};
    }
    const auto* group = FindInterface<DataModel::IConstObjectsGroup>(m_read);
    // An empty name, a missing group interface and an unknown name all take the same path: a null
    // member, handed on without raising an exception here.
    Runtime::IDynamicObject* member =
        group != nullptr && !name.empty() ? group->GetObjects().Find(name.c_str()) : nullptr;
    return m_engine->GetScriptObjectOf(member);
}

CScriptArray* CASConstObjectsGroupProxy::GetKeys() const
{
    if (!Check(m_read))
    {
        return nullptr;
    }
    const auto* group = FindInterface<DataModel::IConstObjectsGroup>(m_read);
    if (group == nullptr || m_stringArray == nullptr)
    {
        return nullptr;
    }
    // The iterator is owned here, so the unique_ptr frees it on every way out of the loop.
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(group->GetObjects().GetNames());
    CScriptArray* keys = CScriptArray::Create(m_stringArray);
    // Carried from one AppendGrowing call to the next, so it must live outside the loop.
    asUINT reserved = 0;
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        std::string key = names->GetValue();
        // A failed append ends the loop, and the caller gets the names gathered so far.
        if (!AppendGrowing(*keys, &key, reserved))
        {
            break;
        }
    }
    return keys;
}

CASObjectsGroupProxy::CASObjectsGroupProxy(CASProxySet& set, Runtime::IDynamicObject* group,
                                           CASAppScriptEngine& engine)
    : CASConstObjectsGroupProxy(set, group, engine, kGroupProxy), m_write(group)
{
}

void CASObjectsGroupProxy::Disconnect()
{
    CASConstObjectsGroupProxy::Disconnect();
    m_write = nullptr;
}

bool CASObjectsGroupProxy::LoadFrom(const CScriptDictionary& dictionary)
{
    return Check(m_write) && LoadValueFrom(m_write, dictionary);
}

CASObjectsGroupProxy& CASObjectsGroupProxy::Assign(const CASConstObjectsGroupProxy& other)
{
    if (!Check(m_write) || !Check(other.GetRead()))
    {
        return *this;
    }
    const auto* source = FindInterface<Serialization::IValueSerialize>(other.GetRead());
    auto* target = FindInterface<Serialization::IValueDeSerialize>(m_write);
    // These are interface pointers, so a live object that lacks the interface also raises the
    // dead-object exception here, whereas Add and Remove give up silently in that case.
    if (!Check(source) || !Check(target))
    {
        return *this;
    }
    Serialization::CMemDataObject data;
    Serialization::CWriteDataStreamAttribute out(data, "");
    // The source is written out completely before the target is touched, so a failed Serialize
    // leaves the target as it was.
    if (source->Serialize(out))
    {
        const Serialization::CReadDataStreamAttribute in(data, "");
        target->DeSerialize(in);
    }
    return *this;
}

bool CASObjectsGroupProxy::Add(const std::string& id, const std::string& alias)
{
    if (!Check(m_write))
    {
        return false;
    }
    auto* group = FindInterface<DataModel::IObjectsGroup>(m_write);
    const Runtime::IConstDynamicObjectsDictionary* objects = m_engine->GetConnectedDictionary();
    Runtime::IDynamicObject* object =
        group != nullptr && !id.empty() && objects != nullptr ? objects->Find(id.c_str()) : nullptr;
    if (object == nullptr)
    {
        return false;
    }
    // Add("gain", "") registers the object as "gain", Add("gain", "g") registers the same object
    // as "g".
    group->AddObject(alias.empty() ? id.c_str() : alias.c_str(), object);
    return true;
}

void CASObjectsGroupProxy::Remove(const std::string& alias)
{
    if (!Check(m_write))
    {
        return;
    }
    if (auto* group = FindInterface<DataModel::IObjectsGroup>(m_write); group != nullptr && !alias.empty())
    {
        group->RemoveObject(alias.c_str());
    }
}
} // namespace Orvik::AppEngineAngelScript
