#pragma once

#include "scripting/binding/AngelScript.h"
#include "scripting/guards/CRunBudget.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Orvik::AngelScriptEngine
{
// The contexts an engine hands out when the library asks for one (script
// destructors run by the collector or while a module is discarded, script
// threads): each runs under a timed budget of its own, which an owner can
// cut short for all at once while it tears down. Installed with Install, the
// pool lives until its engine is destroyed, since a script thread left
// running may hand a context back after its engine's owner is gone.
class CContextPool
{
public:
    // A new pool serving the engine's context requests from now on.
    static CContextPool& Install(asIScriptEngine& engine);

    CContextPool(const CContextPool&) = delete;
    CContextPool& operator=(const CContextPool&) = delete;

    // Runs on contexts handed out from now on end by the given moment
    // (none: each has the run-time limit).
    void EndRunsBy(std::chrono::steady_clock::time_point latest);
    void EndRunsByNone();
    // The end in force for contexts handed out now (none: each has the
    // run-time limit), to be put back once a bounded stretch within it ends.
    std::optional<std::chrono::steady_clock::time_point> GetEndBy() const;
    void RestoreEndBy(std::optional<std::chrono::steady_clock::time_point> latest);
    // Runs on contexts handed out from now on stop at their first line.
    void EndRunsAtOnce();
    // The engine's execution lock, which runs on the contexts handed out
    // from now on let go of around their blocking calls (none: they keep it).
    void SetExecutionLock(CEngineLock* lock);
    // Releases the idle contexts (which hold the engine) and forgets the
    // execution lock; contexts handed out later are released when they come back.
    void Close();
    // The error of the last run stopped by a limit, once ("" when none).
    std::string TakeStopMessage();

private:
    struct SEntry
    {
        asIScriptContext* context;
        CRunBudget budget;
    };

    CContextPool() = default;
    ~CContextPool();
    static asIScriptContext* Request(asIScriptEngine* engine, void* pool);
    static void Return(asIScriptEngine* engine, asIScriptContext* context, void* pool);
    static void Destroy(asIScriptEngine* engine);

    std::mutex m_mutex;
    std::vector<std::unique_ptr<SEntry>> m_entries;
    std::vector<SEntry*> m_idle;
    bool m_closed = false;
    CEngineLock* m_executionLock = nullptr;
    std::atomic<std::int64_t> m_endBy{0};
    std::string m_stopMessage;
};
} // namespace Orvik::AngelScriptEngine
