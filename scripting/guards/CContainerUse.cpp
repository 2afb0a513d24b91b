/*
 * Refuses operations on a script container while another operation that may run script code is
 * still working on it. The marks live in the engine lock held by the current thread, so without
 * such a lock all checks pass and nothing is marked. A refusal becomes a script exception.
 */
#include "scripting/guards/CContainerUse.h"

#include "scripting/binding/AngelScript.h"
#include "scripting/guards/CEngineLock.h"

#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
void RaiseInUse(const char* kind)
{
    if (asIScriptContext* context = asGetActiveContext())
    {
        context->SetException((std::string(kind) + " in use").c_str());
    }
}
} // namespace

void RaiseDeadObjectAccess()
{
    if (asIScriptContext* context = asGetActiveContext())
    {
        context->SetException("Dead object access");
    }
}

// Only looks; it leaves no mark behind.
bool ContainerNotInUse(const void* container, const char* kind)
{
    const CEngineLock* lock = CEngineLock::Held();
    if (lock == nullptr || !lock->IsInUse(container))
    {
        return true;
    }
    RaiseInUse(kind);
    return false;
}

// A second container equal to the first is dropped, so one mark is matched by one unmark.
CContainerUse::CContainerUse(const void* container, const char* kind, const void* other, bool mark)
    : m_container(container), m_other(other != container ? other : nullptr)
{
    CEngineLock* lock = CEngineLock::Held();
    m_free = lock == nullptr ||
             (!lock->IsInUse(m_container) && (m_other == nullptr || !lock->IsInUse(m_other)));
    // m_marks stays null on a refusal, so the destructor leaves the marks of the running operation
    // alone.
    if (!m_free)
    {
        RaiseInUse(kind);
        return;
    }
    if (mark && lock != nullptr)
    {
        m_marks = lock;
        lock->MarkInUse(m_container);
        if (m_other != nullptr)
        {
            lock->MarkInUse(m_other);
        }
    }
}

CContainerUse::~CContainerUse()
{
    if (m_marks != nullptr)
    {
        if (m_other != nullptr)
        {
            m_marks->UnmarkInUse(m_other);
        }
        m_marks->UnmarkInUse(m_container);
    }
}
} // namespace Orvik::AngelScriptEngine
