#include "scripting/guards/CEngineRecord.h"

namespace Orvik::AngelScriptEngine
{
void CEngineRecord::Detach()
{
    const std::lock_guard lock(m_mutex);
    m_wrapper = nullptr;
}

void CEngineRecord::MarkAbandoned(const std::string& assertion)
{
    const std::lock_guard lock(m_mutex);
    if (!m_abandoned.exchange(true))
    {
        m_assertion = assertion;
    }
}

std::string CEngineRecord::GetAssertion() const
{
    const std::lock_guard lock(m_mutex);
    return m_assertion;
}
} // namespace Orvik::AngelScriptEngine
