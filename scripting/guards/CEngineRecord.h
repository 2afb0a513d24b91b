#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace Orvik::AngelScriptEngine
{
class CASEngine;

// What of an engine's wrapper outlives it for as long as the script engine
// and its threads may call back: the engine's message and exception
// callbacks reach the wrapper only through it, and a script thread whose call
// into the library failed an assertion marks the engine abandoned here (the
// owner's thread does the rest at its next entry). Shared by the wrapper, the
// engine's threads and, for an abandoned engine, what keeps it.
class CEngineRecord
{
public:
    explicit CEngineRecord(CASEngine& wrapper) : m_wrapper(&wrapper) {}
    CEngineRecord(const CEngineRecord&) = delete;
    CEngineRecord& operator=(const CEngineRecord&) = delete;

    // Runs call(wrapper) while the wrapper is attached and the engine not
    // abandoned; answers whether it ran. Any thread; the wrapper is not
    // detached meanwhile.
    template <class Call> bool WithWrapper(Call&& call)
    {
        const std::lock_guard lock(m_mutex);
        if (m_wrapper == nullptr || m_abandoned.load())
        {
            return false;
        }
        call(*m_wrapper);
        return true;
    }
    // The wrapper lets go of the engine: callbacks reach it no more.
    void Detach();

    // An assertion of the library failed: nothing new calls the engine.
    void MarkAbandoned(const std::string& assertion);
    bool IsAbandoned() const { return m_abandoned.load(); }
    // The assertion that abandoned the engine ("" when none did).
    std::string GetAssertion() const;

private:
    mutable std::recursive_mutex m_mutex;
    CASEngine* m_wrapper;
    std::atomic<bool> m_abandoned{false};
    std::string m_assertion;
};
} // namespace Orvik::AngelScriptEngine
