/*
 * Reads and writes one model string for scripts. Each assignment first builds its full text,
 * through Value() where a proxy is read, and then hands it to Write, the one place that calls
 * SetValue.
 */
#include "scripting/app/proxies/CASStringProxy.h"

#include "scripting/binding/AngelScript.h"

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

namespace
{
// Lets Write notice that a read made while building its argument has failed, since Value() itself
// only returns an empty string then.
bool ExceptionRaised()
{
    const asIScriptContext* context = asGetActiveContext();
    return context != nullptr && context->GetState() == asEXECUTION_EXCEPTION;
}
} // namespace

CASConstCaptureStringProxy::CASConstCaptureStringProxy(CASProxySet& set,
                                                       const DataModel::IConstCaptureString* text, int kind)
    : CASProxyBase(set, kind), m_read(text)
{
}

std::string CASConstCaptureStringProxy::Value() const
{
    if (!Check(m_read))
    {
        return {};
    }
    const char* value = m_read->GetValue();
    // Constructing a std::string from a null pointer is undefined, so null becomes "".
    return value != nullptr ? value : "";
}

CASCaptureStringProxy::CASCaptureStringProxy(CASProxySet& set, DataModel::ICaptureString* text)
    : CASConstCaptureStringProxy(set, text, kStringProxy), m_write(text)
{
}

void CASCaptureStringProxy::Disconnect()
{
    CASConstCaptureStringProxy::Disconnect();
    m_write = nullptr;
}

CASCaptureStringProxy& CASCaptureStringProxy::Write(const std::string& text)
{
    if (!ExceptionRaised() && Check(m_write))
    {
        m_write->SetValue(text.c_str());
    }
    return *this;
}

CASCaptureStringProxy& CASCaptureStringProxy::AssignText(const std::string& text)
{
    return Write(text);
}

CASCaptureStringProxy& CASCaptureStringProxy::AssignProxy(const CASConstCaptureStringProxy& other)
{
    return Write(other.Value());
}

CASCaptureStringProxy& CASCaptureStringProxy::AddAssignProxy(const CASConstCaptureStringProxy& other)
{
    // Both reads finish before Write starts. If this string is "ab" and other is dead, the sum is
    // "ab" again but an exception is pending, so Write skips SetValue.
    return Write(Value() + other.Value());
}

CASCaptureStringProxy& CASCaptureStringProxy::AddAssignText(const std::string& text)
{
    return Write(Value() + text);
}
} // namespace Orvik::AppEngineAngelScript
