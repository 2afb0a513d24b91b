#pragma once

#include "scripting/app/proxies/CASFunctionProxy.h"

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
// "Ov::ConstProperty": saves a custom property's value into a script
// dictionary. The interfaces are asked of the object on every call.
class CASConstCaptureCustomPropertyProxy : public CASProxyBase
{
public:
    CASConstCaptureCustomPropertyProxy(CASProxySet& set, Runtime::IDynamicObject* object,
                                       int kind = kConstPropertyProxy);
    void Disconnect() override { m_read = nullptr; }

    // False without a serializer or outside a script run.
    bool SaveTo(AngelScript::CScriptDictionary& dictionary) const;
    Runtime::IDynamicObject* GetRead() const { return m_read; }

protected:
    Runtime::IDynamicObject* m_read;
};

// "Ov::Property": loads the value from a dictionary, or copies another
// property's value or a curve's function into it.
class CASCaptureCustomPropertyProxy : public CASConstCaptureCustomPropertyProxy
{
public:
    CASCaptureCustomPropertyProxy(CASProxySet& set, Runtime::IDynamicObject* object);
    void Disconnect() override;

    bool LoadFrom(const AngelScript::CScriptDictionary& dictionary);
    CASCaptureCustomPropertyProxy& AssignProperty(const CASConstCaptureCustomPropertyProxy& other);
    CASCaptureCustomPropertyProxy& AssignCurve(const CASConstCaptureCurveProxy& curve);

private:
    Runtime::IDynamicObject* m_write;
};
} // namespace Orvik::AppEngineAngelScript
