#pragma once

#include "scripting/binding/AngelScript.h"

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
// owner's thread does the rest at its next entry). Native functions reach
// the wrapper through it too (the engine's user data), from any thread.
// Shared by the wrapper, the engine's threads and, for an abandoned engine,
// what keeps it.
class CEngineRecord
{
public:
    explicit CEngineRecord(CASEngine& wrapper) : m_wrapper(&wrapper) {}
    CEngineRecord(const CEngineRecord&) = delete;
    CEngineRecord& operator=(const CEngineRecord&) = delete;

    // The record of an engine (null for an engine without a wrapper), and of
    // the engine the calling native function runs on.
    static CEngineRecord* Of(asIScriptEngine* engine);
    static CEngineRecord* OfActiveContext();

    // The wrapper while it is attached and the engine not abandoned, kept
    // attached for as long as the use lives: a wrapper being reset waits
    // for its uses to end. Null otherwise.
    class CUse
    {
    public:
        explicit CUse(CEngineRecord* record);
        CUse(const CUse&) = delete;
        CUse& operator=(const CUse&) = delete;

        CASEngine* Wrapper() const { return m_wrapper; }

    private:
        std::unique_lock<std::recursive_mutex> m_lock;
        CASEngine* m_wrapper = nullptr;
    };

    // Runs call(wrapper) while there is one (see CUse); answers whether it
    // ran.
    template <class Call> bool WithWrapper(Call&& call)
    {
        const CUse use(this);
        if (use.Wrapper() == nullptr)
        {
            return false;
        }
        call(*use.Wrapper());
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
