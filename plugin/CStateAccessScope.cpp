/*
 * Keeps a per-thread stack of scopes linked through m_outer, so IsActive finds an owner at any
 * nesting depth.
 */
#include "plugin/CStateAccessScope.h"

namespace Orvik::Audio::Plugin
{
namespace
{
thread_local const CStateAccessScope* t_innermost = nullptr;
}

CStateAccessScope::CStateAccessScope(const void* owner) : m_owner(owner), m_outer(t_innermost)
{
    t_innermost = this;
}

CStateAccessScope::~CStateAccessScope()
{
    // Scopes must end in reverse order of construction, or t_innermost could point at a dead one.
    t_innermost = m_outer;
}

bool CStateAccessScope::IsActive(const void* owner)
{
    for (const CStateAccessScope* scope = t_innermost; scope != nullptr; scope = scope->m_outer)
    {
        if (scope->m_owner == owner)
        {
            return true;
        }
    }
    return false;
}
} // namespace Orvik::Audio::Plugin
