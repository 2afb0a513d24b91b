/*
 * Moves a custom property's value between model objects, script dictionaries and curves. The
 * proxies hold only the dynamic object; each operation asks it for the interface it needs, once
 * Check has passed the thread and the pointer. A copy from a property or a curve ends in the
 * target's SetValue, a dictionary load in its deserializer.
 */
#include "scripting/app/proxies/CASPropertyProxy.h"

#include "datamodel/objects/GenericPropertyValueWrapper.h"
#include "scripting/app/proxies/DictionaryValue.h"
#include "scripting/app/proxies/FindInterface.h"

#include <scriptdictionary.h>

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

CASConstCaptureCustomPropertyProxy::CASConstCaptureCustomPropertyProxy(CASProxySet& set,
                                                                       Runtime::IDynamicObject* object,
                                                                       int kind)
    : CASProxyBase(set, kind), m_read(object)
{
}

bool CASConstCaptureCustomPropertyProxy::SaveTo(CScriptDictionary& dictionary) const
{
    return Check(m_read) && SaveValueTo(m_read, dictionary);
}

CASCaptureCustomPropertyProxy::CASCaptureCustomPropertyProxy(CASProxySet& set,
                                                             Runtime::IDynamicObject* object)
    : CASConstCaptureCustomPropertyProxy(set, object, kPropertyProxy), m_write(object)
{
}

void CASCaptureCustomPropertyProxy::Disconnect()
{
    // Both pointers refer to the same object, so both must be cleared: the base's guards reads,
    // m_write guards loads and assignments.
    CASConstCaptureCustomPropertyProxy::Disconnect();
    m_write = nullptr;
}

bool CASCaptureCustomPropertyProxy::LoadFrom(const CScriptDictionary& dictionary)
{
    return Check(m_write) && LoadValueFrom(m_write, dictionary);
}

CASCaptureCustomPropertyProxy&
CASCaptureCustomPropertyProxy::AssignProperty(const CASConstCaptureCustomPropertyProxy& other)
{
    if (!Check(m_write) || !Check(other.GetRead()))
    {
        return *this;
    }
    const auto* source = FindInterface<DataModel::IConstCaptureCustomProperty>(other.GetRead());
    auto* target = FindInterface<DataModel::ICaptureCustomProperty>(m_write);
    // Tests the interfaces, not the objects: if either object lacks its interface, the exception
    // is raised and the target keeps its value.
    if (Check(source) && Check(target))
    {
        target->SetValue(source->GetValue());
    }
    return *this;
}

CASCaptureCustomPropertyProxy&
CASCaptureCustomPropertyProxy::AssignCurve(const CASConstCaptureCurveProxy& curve)
{
    if (!Check(m_write) || !Check(curve.GetRead()))
    {
        return *this;
    }
    auto* target = FindInterface<DataModel::ICaptureCustomProperty>(m_write);
    if (Check(target))
    {
        // SetValue takes a property value, not a function, so the curve's function is wrapped by
        // address. The wrapper is a local and ends with this block.
        const DataModel::Objects::GenericPropertyValueWrapper<Math::IFunction> value(
            &curve.GetRead()->GetValue());
        target->SetValue(value);
    }
    return *this;
}
} // namespace Orvik::AppEngineAngelScript
