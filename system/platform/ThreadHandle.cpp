/*
 * Starts threads, records them by identifier and lets several callers wait for a thread that can
 * be joined only once. Start and Run meet under the handle's mutex: Run publishes its identifier,
 * Start stores and registers it, then releases Run into the body. The state flags guarded by that
 * mutex decide what Wait and Detach may still do with the thread.
 */
#include "system/platform/ThreadHandle.h"

#include "system/ThreadFunctions.h"
#include "system/platform/ThreadTimedWait.h"

#include <system_error>
#include <unordered_map>

namespace Orvik::System
{
namespace
{
// Identifiers of the threads started here. Entries are weak, so the registry
// never keeps a handle alive, and expired entries are pruned when a thread is
// added: a handle never touches the registry when it dies.
struct CThreadRegistry
{
    std::mutex mutex;
    std::unordered_map<unsigned, std::weak_ptr<CThreadHandle>> handles;
};

CThreadRegistry& Registry()
{
    static CThreadRegistry registry;
    return registry;
}

void Register(unsigned threadId, const std::shared_ptr<CThreadHandle>& handle)
{
    CThreadRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.handles, [](const auto& entry) { return entry.second.expired(); });
    // Assignment replaces an older entry, so a reused identifier leads to the new thread.
    registry.handles[threadId] = handle;
}
} // namespace

CThreadHandle::~CThreadHandle()
{
    // Destroying a joinable std::thread would terminate the process. The last reference may be the
    // one held by the thread itself, which cannot join itself.
    if (m_thread.joinable())
    {
        m_thread.detach();
    }
}

std::shared_ptr<CThreadHandle> CThreadHandle::Start(std::function<void()> body, EThreadPriorityLevel level,
                                                    std::atomic<unsigned>& threadId)
{
    auto handle = std::make_shared<CThreadHandle>(Private{});
    try
    {
        // The captured handle keeps the object alive while the thread runs, even if all other
        // owners let go.
        handle->m_thread = std::thread([handle, body = std::move(body), level] { handle->Run(body, level); });
    }
    catch (const std::system_error&)
    {
        return nullptr;
    }
    unsigned id = 0;
    {
        std::unique_lock lock(handle->m_mutex);
        handle->m_condition.wait(lock, [&handle] { return handle->m_idKnown; });
        id = handle->m_threadId;
    }
    // Storing and registering come before the release, so the body already finds its own
    // identifier in both places.
    threadId.store(id);
    Register(id, handle);
    {
        std::lock_guard lock(handle->m_mutex);
        handle->m_released = true;
    }
    handle->m_condition.notify_all();
    return handle;
}

void CThreadHandle::Run(const std::function<void()>& body, EThreadPriorityLevel level)
{
    ApplyThreadPriority(level);
    {
        std::unique_lock lock(m_mutex);
        m_threadId = CurrentThreadId();
        m_idKnown = true;
        m_condition.notify_all();
        m_condition.wait(lock, [this] { return m_released; });
    }
    body();
    std::lock_guard lock(m_mutex);
    m_finished = true;
    m_condition.notify_all();
}

EThreadWaitResult CThreadHandle::Wait(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    // A thread waiting for its own end would never return.
    if (m_threadId == CurrentThreadId())
    {
        return EThreadWaitResult::Refused;
    }
    if (!WaitForStateSet(m_condition, lock, m_finished, milliseconds))
    {
        return EThreadWaitResult::TimedOut;
    }
    if (m_joined || m_detached)
    {
        return EThreadWaitResult::Ended;
    }
    // Another caller is already joining; a second join on the same std::thread is not allowed, so
    // this one waits for the first to finish.
    if (m_joining)
    {
        m_condition.wait(lock, [this] { return m_joined; });
        return EThreadWaitResult::Ended;
    }
    m_joining = true;
    // The join runs without the lock so that other callers are not held up; m_joining keeps them
    // and Detach away from m_thread meanwhile.
    lock.unlock();
    m_thread.join();
    lock.lock();
    m_joined = true;
    m_joining = false;
    m_condition.notify_all();
    return EThreadWaitResult::Ended;
}

void CThreadHandle::Detach()
{
    std::lock_guard lock(m_mutex);
    if (m_joined || m_joining || m_detached)
    {
        return;
    }
    m_thread.detach();
    // Later waits rely on m_finished alone, since there is nothing left to join.
    m_detached = true;
}

std::shared_ptr<CThreadHandle> FindThreadHandle(unsigned threadId)
{
    CThreadRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.handles.find(threadId);
    // An entry whose handle has died gives null, just like an unknown identifier.
    return found == registry.handles.end() ? nullptr : found->second.lock();
}
} // namespace Orvik::System
