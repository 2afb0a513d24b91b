/*
 * Ties a proxy's lifetime to its set and guards access to the model. References taken on any proxy
 * are counted on the set, so releasing the last one can destroy this proxy along with its
 * siblings.
 */
#include "scripting/app/proxies/CASProxyBase.h"

#include "scripting/app/proxies/CASProxySet.h"
#include "scripting/binding/AngelScript.h"

#include <thread>

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

CASProxyBase::CASProxyBase(CASProxySet& set, int kind) : m_kind(kind), m_set(&set)
{
    set.AddProxy(this);
}

void CASProxyBase::AddRef()
{
    m_set->AddRef();
}

void CASProxyBase::Release()
{
    m_set->Release();
}

CASProxyBase* CASProxyBase::CastHandle(CASProxyBase* self)
{
    self->AddRef();
    return self;
}

void CASProxyBase::Raise(const char* text)
{
    // Outside a script run nothing is raised, and callers have only the false result to go by.
    if (asIScriptContext* context = asGetActiveContext())
    {
        context->SetException(text);
    }
}

bool CASProxyBase::MayAccess() const
{
    if (std::this_thread::get_id() == m_set->GetOwner())
    {
        return true;
    }
    Raise(kWrongThread);
    return false;
}

bool CASProxyBase::Check(const void* pointer) const
{
    // The thread is tested first, so a dead proxy used on a foreign thread reports the wrong
    // thread.
    if (!MayAccess())
    {
        return false;
    }
    if (pointer == nullptr)
    {
        Raise(kDeadObject);
        return false;
    }
    return true;
}
} // namespace Orvik::AppEngineAngelScript
