#include "scripting/app/proxies/CASPropertyProxy.h"

#include "datamodel/objects/GenericPropertyValueWrapper.h"
#include "datamodel/serialization/IValueDeSerialize.h"
#include "datamodel/serialization/IValueSerialize.h"
#include "foundation/serialization/CReadDataStreamAttribute.h"
#include "foundation/serialization/CWriteDataStreamAttribute.h"
#include "scripting/addons/CASDictionaryReadDataStream.h"
#include "scripting/addons/CASDictionaryWriteDataStream.h"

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
    if (!Check(m_read))
    {
        return false;
    }
    const auto* serializer = FindInterface<Serialization::IValueSerialize>(m_read);
    asIScriptContext* context = asGetActiveContext();
    if (serializer == nullptr || context == nullptr)
    {
        return false;
    }
    CASDictionaryWriteDataStream stream(context->GetEngine(), &dictionary);
    Serialization::CWriteDataStreamAttribute holder(stream, "");
    return serializer->Serialize(holder);
}

CASCaptureCustomPropertyProxy::CASCaptureCustomPropertyProxy(CASProxySet& set,
                                                             Runtime::IDynamicObject* object)
    : CASConstCaptureCustomPropertyProxy(set, object, kPropertyProxy), m_write(object)
{
}

void CASCaptureCustomPropertyProxy::Disconnect()
{
    CASConstCaptureCustomPropertyProxy::Disconnect();
    m_write = nullptr;
}

bool CASCaptureCustomPropertyProxy::LoadFrom(const CScriptDictionary& dictionary)
{
    if (!Check(m_write))
    {
        return false;
    }
    auto* reader = FindInterface<Serialization::IValueDeSerialize>(m_write);
    asIScriptContext* context = asGetActiveContext();
    if (reader == nullptr || context == nullptr)
    {
        return false;
    }
    CASDictionaryReadDataStream stream(context->GetEngine(), const_cast<CScriptDictionary*>(&dictionary));
    const Serialization::CReadDataStreamAttribute holder(stream, "");
    return reader->DeSerialize(holder);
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
        const DataModel::Objects::GenericPropertyValueWrapper<Math::IFunction> value(
            &curve.GetRead()->GetValue());
        target->SetValue(value);
    }
    return *this;
}
} // namespace Orvik::AppEngineAngelScript
