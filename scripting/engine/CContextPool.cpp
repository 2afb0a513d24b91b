/*
 * Serves the library's requests for contexts from a list of idle ones and takes them back for
 * reuse. A context goes out with a freshly begun budget that ends no later than the shared end,
 * and on its return the error of a stopped run is kept until it is fetched. The mutex guards the
 * lists, the closed flag, the lock pointer and the message, while the shared end is atomic. Once
 * the pool is closed, contexts that come back are released.
 */
#include "scripting/engine/CContextPool.h"

#include <algorithm>
#include <utility>

namespace Orvik::AngelScriptEngine
{
CContextPool& CContextPool::Install(asIScriptEngine& engine)
{
    auto* pool = new CContextPool();
    // The cleanup callback finds the pool under this same key and deletes it, so the engine owns
    // the pool.
    engine.SetUserData(pool, kContextPoolUserData);
    engine.SetEngineUserDataCleanupCallback(Destroy, kContextPoolUserData);
    engine.SetContextCallbacks(Request, Return, pool);
    return *pool;
}

// Idle contexts hold the engine, so an owner has to call Close earlier or the engine never gets as
// far as deleting the pool.
CContextPool::~CContextPool()
{
    Close();
}

void CContextPool::Destroy(asIScriptEngine* engine)
{
    delete static_cast<CContextPool*>(engine->GetUserData(kContextPoolUserData));
}

void CContextPool::EndRunsBy(std::chrono::steady_clock::time_point latest)
{
    // Kept as a bare tick count so that it fits an atomic and Request can read it without the
    // mutex.
    m_endBy.store(latest.time_since_epoch().count());
}

void CContextPool::EndRunsByNone()
{
    m_endBy.store(0);
}

std::optional<std::chrono::steady_clock::time_point> CContextPool::GetEndBy() const
{
    const std::int64_t endBy = m_endBy.load();
    if (endBy == 0)
    {
        return std::nullopt;
    }
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(endBy));
}

void CContextPool::RestoreEndBy(std::optional<std::chrono::steady_clock::time_point> latest)
{
    if (latest)
    {
        EndRunsBy(*latest);
    }
    else
    {
        EndRunsByNone();
    }
}

void CContextPool::EndRunsAtOnce()
{
    // The clock's first moment, long past (0 means no end).
    m_endBy.store(1);
}

void CContextPool::SetExecutionLock(CEngineLock* lock)
{
    const std::lock_guard hold(m_mutex);
    m_executionLock = lock;
}

void CContextPool::Close()
{
    std::vector<SEntry*> idle;
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_executionLock = nullptr;
        idle.swap(m_idle);
    }
    // The caller must hold the engine itself: if its last reference went in this loop, the pool
    // would be deleted while Close still uses it.
    for (SEntry* entry : idle)
    {
        entry->context->Release();
    }
    const std::lock_guard lock(m_mutex);
    // Entries of contexts still handed out stay, because their budgets are attached to them;
    // Return erases those.
    std::erase_if(m_entries, [&idle](const std::unique_ptr<SEntry>& entry)
                  { return std::find(idle.begin(), idle.end(), entry.get()) != idle.end(); });
}

std::string CContextPool::TakeStopMessage()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_stopMessage, std::string());
}

asIScriptContext* CContextPool::Request(asIScriptEngine* engine, void* pool)
{
    auto& self = *static_cast<CContextPool*>(pool);
    SEntry* entry = nullptr;
    CEngineLock* executionLock = nullptr;
    {
        const std::lock_guard lock(self.m_mutex);
        executionLock = self.m_executionLock;
        if (!self.m_idle.empty())
        {
            entry = self.m_idle.back();
            self.m_idle.pop_back();
        }
    }
    if (entry == nullptr)
    {
        asIScriptContext* context = engine->CreateContext();
        if (context == nullptr)
        {
            return nullptr;
        }
        const std::lock_guard lock(self.m_mutex);
        // Each entry has its own allocation, so the pointers in m_idle stay valid when m_entries
        // grows.
        entry = self.m_entries.emplace_back(new SEntry{context, {}}).get();
    }
    // A reused entry still carries the budget of its last run, so it begins anew before the end is
    // set.
    entry->budget.Begin(true);
    entry->budget.SetBlockingHandOver(executionLock);
    if (const std::int64_t endBy = self.m_endBy.load(); endBy != 0)
    {
        entry->budget.EndBy(
            std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(endBy)));
    }
    entry->budget.Attach(*entry->context);
    return entry->context;
}

void CContextPool::Return(asIScriptEngine*, asIScriptContext* context, void* pool)
{
    auto& self = *static_cast<CContextPool*>(pool);
    // Before the mutex is taken: releasing the run's objects may run script destructors, for which
    // the library calls Request, and the mutex is not recursive.
    context->Unprepare();
    bool keep = false;
    {
        const std::lock_guard lock(self.m_mutex);
        const auto found = std::find_if(self.m_entries.begin(), self.m_entries.end(),
                                        [context](const std::unique_ptr<SEntry>& entry)
                                        { return entry->context == context; });
        if (found != self.m_entries.end())
        {
            SEntry* entry = found->get();
            if (entry->budget.GetExceeded() != CRunBudget::EExceeded::None)
            {
                // A later stopped run replaces a message nobody has taken yet.
                self.m_stopMessage = entry->budget.Describe();
            }
            keep = !self.m_closed;
            if (keep)
            {
                self.m_idle.push_back(entry);
            }
            else
            {
                self.m_entries.erase(found);
            }
        }
    }
    // The last reference on the engine may go with the context's.
    if (!keep)
    {
        // In that case the pool is deleted as well, so the mutex is already free and self is not
        // used after this.
        context->Release();
    }
}
} // namespace Orvik::AngelScriptEngine
