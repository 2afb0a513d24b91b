/*
 * Reads and writes one model parameter for scripts. The arithmetic operators in the header read
 * through Value() and store through Write, while a plain assignment has no read before it and goes
 * through Assign.
 */
#include "scripting/app/proxies/CASParamProxy.h"

#include "scripting/binding/AngelScript.h"

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

CASConstCaptureParamProxy::CASConstCaptureParamProxy(CASProxySet& set,
                                                     const DataModel::IConstCaptureParam* param, int kind)
    : CASProxyBase(set, kind), m_read(param)
{
}

double CASConstCaptureParamProxy::Value() const
{
    return Check(m_read) ? m_read->GetValue() : 0.0;
}

CASCaptureParamProxy::CASCaptureParamProxy(CASProxySet& set, DataModel::ICaptureParam* param)
    : CASConstCaptureParamProxy(set, param, kParamProxy), m_write(param)
{
}

void CASCaptureParamProxy::Disconnect()
{
    CASConstCaptureParamProxy::Disconnect();
    m_write = nullptr;
}

CASCaptureParamProxy& CASCaptureParamProxy::Assign(double value)
{
    if (Check(m_write))
    {
        m_write->SetValue(value);
    }
    return *this;
}

CASCaptureParamProxy& CASCaptureParamProxy::Write(double value)
{
    // After a failed read Value() has returned 0, so the computed value is meaningless. Testing
    // the context first drops it and keeps Check from raising a second time.
    const asIScriptContext* context = asGetActiveContext();
    const bool raised = context != nullptr && context->GetState() == asEXECUTION_EXCEPTION;
    if (!raised && Check(m_write))
    {
        m_write->SetValue(value);
    }
    return *this;
}
} // namespace Orvik::AppEngineAngelScript
