/*
 * Keeps one mutex-guarded vector of recorded calls, which Add fills from whichever thread calls it
 * and the getters hand out as copies, so a reader never holds a reference that a later Add could
 * invalidate.
 */
#include "plugin/vst2/testhost/CHostCallLog.h"

namespace OrvikExt::VSTHost
{
void CHostCallLog::Reserve(std::size_t capacity)
{
    std::lock_guard lock(m_mutex);
    m_calls.reserve(capacity);
}

void CHostCallLog::Add(CHostCall call)
{
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

std::vector<CHostCall> CHostCallLog::GetCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<CHostCall> CHostCallLog::GetCalls(std::int32_t opcode) const
{
    std::lock_guard lock(m_mutex);
    std::vector<CHostCall> calls;
    for (const CHostCall& call : m_calls)
    {
        if (call.opcode == opcode)
            calls.push_back(call);
    }
    return calls;
}

void CHostCallLog::Clear()
{
    std::lock_guard lock(m_mutex);
    // clear leaves the vector's capacity alone, so the space set aside by Reserve still serves
    // later calls.
    m_calls.clear();
}
} // namespace OrvikExt::VSTHost
