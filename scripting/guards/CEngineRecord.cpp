/*
 * Finds an engine's record through the engine's user data and hands out its wrapper under the
 * record's mutex, which detaching, abandoning and reading the assertion take as well.
 */
#include "scripting/guards/CEngineRecord.h"

namespace Orvik::AngelScriptEngine
{
CEngineRecord* CEngineRecord::Of(asIScriptEngine* engine)
{
    return engine != nullptr ? static_cast<CEngineRecord*>(engine->GetUserData(kEngineUserData)) : nullptr;
}

CEngineRecord* CEngineRecord::OfActiveContext()
{
    asIScriptContext* context = asGetActiveContext();
    return context != nullptr ? Of(context->GetEngine()) : nullptr;
}

CEngineRecord::CUse::CUse(CEngineRecord* record)
{
    if (record != nullptr)
    {
        m_lock = std::unique_lock(record->m_mutex);
        // An abandoned engine yields a null wrapper even while one is still attached; the mutex
        // stays held either way.
        if (!record->m_abandoned.load())
        {
            m_wrapper = record->m_wrapper;
        }
    }
}

void CEngineRecord::Detach()
{
    const std::lock_guard lock(m_mutex);
    m_wrapper = nullptr;
}

void CEngineRecord::MarkAbandoned(const std::string& assertion)
{
    const std::lock_guard lock(m_mutex);
    // exchange answers the old value, so the first assertion's text stays and later ones are
    // dropped.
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
