/*
 * Lets one thread at a time run an engine's scripts, and decides when memory in the heap's
 * quarantine may be released. A thread enters through a CScope, which locks and publishes the lock
 * in a thread-local for Held(). It may let go in the middle with ReleaseAll and come back with
 * Reacquire, while still counting as inside. The counts, frontiers and container marks are changed
 * only by the thread that holds the lock; m_mutex guards the handing over.
 */
#include "scripting/guards/CEngineLock.h"

#include "scripting/guards/ScriptMemory.h"

#include <algorithm>
#include <utility>

namespace Orvik::AngelScriptEngine
{
namespace
{
thread_local CEngineLock* heldLock = nullptr;
// Set on the engines' script threads.
thread_local bool takesTurns = false;

// What the engine's heap keeps in quarantine from now on outlives the engine.
void OnEngineGone(asIScriptEngine* engine)
{
    if (auto* heap = static_cast<CScriptHeap*>(engine->GetUserData(kHeapUserData)))
    {
        heap->EngineGone();
    }
}
} // namespace

// The reference taken on the heap keeps it alive until the destructor, even if the engine goes
// first.
CEngineLock::CEngineLock(asIScriptEngine& engine)
    : m_engine(engine), m_heap(static_cast<CScriptHeap*>(engine.GetUserData(kHeapUserData)))
{
    if (m_heap != nullptr)
    {
        m_heap->Hold();
        engine.SetEngineUserDataCleanupCallback(OnEngineGone, kHeapUserData);
    }
}

CEngineLock::~CEngineLock()
{
    if (m_heap != nullptr)
    {
        m_heap->Release();
    }
}

CEngineLock* CEngineLock::Held()
{
    return heldLock;
}

void CEngineLock::TakeTurnsOnThisThread()
{
    takesTurns = true;
}

// Waits for the lock and takes it at the given depth; the caller has locked m_mutex. Script
// threads go in ticket order and only when no other thread waits: with tickets 4 and 5 out and
// m_serving at 4, ticket 5 sleeps on even if it wakes first. They ignore the deadline. Other
// threads need only a free lock. On a time-out it returns false with the mutex unlocked.
bool CEngineLock::TakeTurn(std::unique_lock<std::mutex>& lock, unsigned depth,
                           std::optional<Clock::time_point> deadline)
{
    m_waiting.fetch_add(1, std::memory_order_relaxed);
    bool taken = true;
    if (takesTurns)
    {
        const std::uint64_t ticket = m_nextTicket++;
        m_turn.wait(lock, [this, ticket] { return !m_held && m_ownersWaiting == 0 && m_serving == ticket; });
        ++m_serving;
    }
    else
    {
        ++m_ownersWaiting;
        m_ownerWaits.store(true, std::memory_order_relaxed);
        const auto free = [this] { return !m_held; };
        if (deadline)
        {
            taken = m_turn.wait_until(lock, *deadline, free);
        }
        else
        {
            m_turn.wait(lock, free);
        }
        m_ownerWaits.store(--m_ownersWaiting != 0, std::memory_order_relaxed);
    }
    m_waiting.fetch_sub(1, std::memory_order_relaxed);
    if (!taken)
    {
        // The threads this wait held back may go on.
        lock.unlock();
        m_turn.notify_all();
        return false;
    }
    m_held = true;
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_depth = depth;
    return true;
}

// Re-entrant: only the outermost call waits and counts the thread as inside.
void CEngineLock::Lock()
{
    if (HeldHere())
    {
        ++m_depth;
        return;
    }
    std::unique_lock lock(m_mutex);
    TakeTurn(lock, 1);
    ++m_inside;
}

bool CEngineLock::QuarantineKeeps() const
{
    return m_heap != nullptr && m_heap->Quarantine().GetBytes() != 0;
}

void CEngineLock::EmptyQuarantineWhenNoneHolds()
{
    ReleaseQuarantine(std::nullopt);
}

void CEngineLock::ReleaseQuarantineSince(std::uint64_t frontier)
{
    ReleaseQuarantine(frontier);
}

// Releases quarantined memory that no thread inside can still refer to. Each other thread must
// have let go through ReleaseAll: with 3 inside, one holding none and one with a frontier, 1 + 1 +
// 1 = 3 and it goes on. The latest frontier wins, so 5 and 8 give 8, as the second thread may
// refer to anything allocated before 8. Without a frontier the whole quarantine is emptied.
void CEngineLock::ReleaseQuarantine(std::optional<std::uint64_t> frontier)
{
    // Every other thread inside let go of the lock, holding none or from a
    // frontier.
    if (m_heap == nullptr || m_emptying || m_holdingNone + m_frontiers.size() + 1 != m_inside)
    {
        return;
    }
    for (const auto& other : m_frontiers)
    {
        frontier = std::max(frontier.value_or(0), other.second);
    }
    // Its releases may run destructors, still under the lock.
    const CScriptHeap::CScope heap(m_heap);
    // Destructors run by the release may come back here; the flag turns such a nested call away.
    m_emptying = true;
    frontier ? m_heap->Quarantine().ReleaseAllocatedSince(*frontier) : m_heap->Quarantine().Empty();
    m_emptying = false;
}

std::uint64_t CEngineLock::AdvanceEpoch()
{
    return m_heap != nullptr ? m_heap->AdvanceEpoch() : 0;
}

void CEngineLock::Unlock()
{
    // Must come before m_inside drops, as the test in ReleaseQuarantine counts this thread.
    if (m_depth == 1)
    {
        EmptyQuarantineWhenNoneHolds();
    }
    if (--m_depth == 0)
    {
        --m_inside;
        LetGo();
    }
}

bool CEngineLock::TryLockUntil(Clock::time_point deadline)
{
    if (HeldHere())
    {
        ++m_depth;
        return true;
    }
    std::unique_lock lock(m_mutex);
    if (!TakeTurn(lock, 1, deadline))
    {
        return false;
    }
    ++m_inside;
    return true;
}

// Lets go at whatever depth and returns that depth for Reacquire, which must be given the same
// holdsNone. The records are made before LetGo, while they are still this thread's to change, and
// m_inside stays as it is.
unsigned CEngineLock::ReleaseAll(bool holdsNone)
{
    if (holdsNone)
    {
        ++m_holdingNone;
    }
    else
    {
        // It may hold references into memory allocated until now.
        m_frontiers.emplace_back(std::this_thread::get_id(), AdvanceEpoch());
    }
    const unsigned depth = std::exchange(m_depth, 0);
    LetGo();
    return depth;
}

void CEngineLock::LetGo()
{
    // Cleared before m_held, or it could wipe out the id of the next holder.
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
    }
    // Wakes all waiters, since a single one woken might hold a ticket that is not yet due.
    m_turn.notify_all();
}

// Undoes ReleaseAll once the lock is back, and returns how long that took.
CEngineLock::Clock::duration CEngineLock::Reacquire(unsigned depth, bool heldNone)
{
    const Clock::time_point start = Clock::now();
    {
        std::unique_lock lock(m_mutex);
        TakeTurn(lock, depth);
    }
    if (heldNone)
    {
        --m_holdingNone;
    }
    else
    {
        const auto mine =
            std::find_if(m_frontiers.begin(), m_frontiers.end(),
                         [](const auto& other) { return other.first == std::this_thread::get_id(); });
        if (mine != m_frontiers.end())
        {
            *mine = m_frontiers.back();
            // The last entry fills the gap; the order is free because only the maximum is used.
            m_frontiers.pop_back();
        }
    }
    return Clock::now() - start;
}

CEngineLock::Clock::duration CEngineLock::HandOver(bool holdsNone)
{
    return Reacquire(ReleaseAll(holdsNone), holdsNone);
}

bool CEngineLock::IsInUse(const void* container) const
{
    return !m_inUse.empty() && std::find_if(m_inUse.begin(), m_inUse.end(), [container](const auto& use)
                                            { return use.first == container; }) != m_inUse.end();
}

// Counts nested marks, so a container marked twice stays in use until the second unmark.
void CEngineLock::MarkInUse(const void* container)
{
    const auto found = std::find_if(m_inUse.begin(), m_inUse.end(),
                                    [container](const auto& use) { return use.first == container; });
    if (found != m_inUse.end())
    {
        ++found->second;
    }
    else
    {
        m_inUse.emplace_back(container, 1);
    }
}

void CEngineLock::UnmarkInUse(const void* container)
{
    const auto found = std::find_if(m_inUse.begin(), m_inUse.end(),
                                    [container](const auto& use) { return use.first == container; });
    if (found != m_inUse.end() && --found->second == 0)
    {
        *found = m_inUse.back();
        m_inUse.pop_back();
    }
}

CEngineLock::CScope::CScope(CEngineLock* lock) : m_lock(lock), m_previous(heldLock)
{
    if (m_lock != nullptr)
    {
        m_lock->Lock();
        heldLock = m_lock;
    }
}

// For a lock the caller has already taken; the scope takes over its unlocking.
CEngineLock::CScope::CScope(CEngineLock* lock, std::adopt_lock_t) : m_lock(lock), m_previous(heldLock)
{
    heldLock = m_lock;
}

CEngineLock::CScope::CScope(CEngineLock* lock, Clock::time_point deadline) : m_lock(lock), m_previous(heldLock)
{
    if (m_lock == nullptr)
    {
        return;
    }
    m_taken = m_lock->TryLockUntil(deadline);
    if (!m_taken)
    {
        // Makes Leave do nothing for a lock that was not taken.
        m_lock = nullptr;
        return;
    }
    heldLock = m_lock;
}

CEngineLock::CScope::~CScope()
{
    Leave(this);
}

// Takes a void pointer so that it can serve as a plain clean-up callback; the exchange makes a
// later call, such as the destructor's, do nothing.
void CEngineLock::CScope::Leave(void* scope)
{
    auto& self = *static_cast<CScope*>(scope);
    if (CEngineLock* lock = std::exchange(self.m_lock, nullptr))
    {
        heldLock = self.m_previous;
        lock->Unlock();
    }
}
} // namespace Orvik::AngelScriptEngine
