#pragma once

#include "scripting/binding/AngelScript.h"
#include "scripting/guards/CScriptAssertionScope.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace Orvik::AngelScriptEngine
{
// The execution lock of one script engine. The script library's reference
// counts, its add-ons' containers and their values are not safe for two
// threads at once, and script threads share the module's globals: whoever
// runs the engine's scripts or calls the library for it holds this lock (the
// owner's runs, compiles, collections and teardown; each script thread while
// it runs). It is the outermost lock: code run under it takes no lock that a
// thread may hold while it waits for this one.
//
// The owner's thread (every thread but the engine's script threads) is served
// first: the GUI waits for no queue of threads. Script threads take it in
// ticket order: one that hands it over takes it again only after every
// thread that was waiting had it. Recursive for its holder.
//
// It also keeps which containers are in use (CContainerUse): plain counts,
// read and changed only under the lock. And it releases memory from the
// quarantine of the engine's heap as soon as no thread inside script code can
// hold a reference into it: a thread that hands the lock over or blocks stays
// inside, holding none when it let go of it with one frame entered without
// reference arguments (at a line, or in a blocking call: a reference it took
// earlier in the same statement is then not protected), and otherwise only
// references into memory allocated before it let go (its frontier, an
// allocation epoch). Memory allocated at or after the latest frontier of the
// threads inside (the holder's own included) is released.
class CScriptHeap;

class CEngineLock
{
public:
    using Clock = std::chrono::steady_clock;

    explicit CEngineLock(asIScriptEngine& engine);
    ~CEngineLock();
    CEngineLock(const CEngineLock&) = delete;
    CEngineLock& operator=(const CEngineLock&) = delete;

    asIScriptEngine& Engine() const { return m_engine; }

    // Marks the calling thread as a script thread: it takes its turn behind
    // the owner's thread and the threads that asked before it.
    static void TakeTurnsOnThisThread();

    // Takes the lock (once more when this thread holds it already).
    void Lock();
    void Unlock();
    // Takes the lock when it is free or comes free by the deadline; false
    // otherwise, with nothing taken. Only for the owner's thread.
    bool TryLockUntil(Clock::time_point deadline);

    // Whether this thread holds the lock, and how many times.
    bool HeldHere() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    unsigned Depth() const { return HeldHere() ? m_depth : 0; }
    // Whether a thread is waiting for the lock.
    bool HasWaiters() const { return m_waiting.load(std::memory_order_relaxed) != 0; }
    // Whether the owner's thread is waiting for the lock: its holder hands
    // it over as soon as it can.
    bool OwnerWaits() const { return m_ownerWaits.load(std::memory_order_relaxed); }

    // Lets every thread waiting now have the lock once, then takes it back as
    // deeply as before; answers how long that took. Only for its holder;
    // holdsNone: it holds no reference into freed memory meanwhile.
    Clock::duration HandOver(bool holdsNone = false);
    // For a holder about to block: lets go of every level of its hold and
    // answers them; Reacquire takes the lock back as deeply and answers how
    // long that took (heldNone as holdsNone was).
    unsigned ReleaseAll(bool holdsNone = false);
    Clock::duration Reacquire(unsigned depth, bool heldNone = false);

    // Whether the quarantine of the engine's heap keeps memory.
    bool QuarantineKeeps() const;
    // For a holder that holds no reference into freed memory: empties the
    // quarantine when no other thread inside may hold one either, and
    // otherwise releases what the others' frontiers let go.
    void EmptyQuarantineWhenNoneHolds();
    // For a holder that holds references only into memory allocated before
    // the epoch: releases what it and the other threads inside let go.
    void ReleaseQuarantineSince(std::uint64_t frontier);
    // Advances the allocation epoch of the engine's heap and answers it (0
    // without a heap). Only for the holder.
    std::uint64_t AdvanceEpoch();

    // The lock this thread took last and still holds, or null.
    static CEngineLock* Held();

    // The in-use counts of containers (under the lock).
    bool IsInUse(const void* container) const;
    void MarkInUse(const void* container);
    void UnmarkInUse(const void* container);

    // Holds the lock for its lifetime (none when given null).
    class CScope
    {
    public:
        explicit CScope(CEngineLock* lock);
        // For a lock this thread took already (TryLockUntil).
        CScope(CEngineLock* lock, std::adopt_lock_t);
        // Holds nothing when the lock did not come free by the deadline.
        CScope(CEngineLock* lock, Clock::time_point deadline);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

        // Whether the lock was taken (or none was given).
        explicit operator bool() const { return m_taken; }

    private:
        // Lets go of the hold (also when a jump out of the library leaves it).
        static void Leave(void* scope);

        CEngineLock* m_lock;
        CEngineLock* m_previous;
        bool m_taken = true;
        CScriptAssertionScope::CCleanup m_cleanup{Leave, this};
    };

private:
    // Releases from the quarantine what the threads inside let go, the
    // holder holding references from the frontier (none: it holds none).
    void ReleaseQuarantine(std::optional<std::uint64_t> frontier);
    // Lets go of the lock (its depth is 0 already).
    void LetGo();

    // Waits for this thread's turn (the owner's thread: for the lock to come
    // free, at most until the deadline) and becomes the holder at the depth;
    // false when the deadline passed first.
    bool TakeTurn(std::unique_lock<std::mutex>& lock, unsigned depth,
                  std::optional<Clock::time_point> deadline = std::nullopt);

    asIScriptEngine& m_engine;
    // The engine's heap, held while the lock lives.
    CScriptHeap* m_heap;
    // Threads that hold the lock or let go of it only for a while, and those
    // of them that let go of it holding no reference (changed by the holder).
    unsigned m_inside = 0;
    unsigned m_holdingNone = 0;
    // The frontiers of the others, by thread (changed by the holder).
    std::vector<std::pair<std::thread::id, std::uint64_t>> m_frontiers;
    bool m_emptying = false;
    std::mutex m_mutex;
    std::condition_variable m_turn;
    bool m_held = false;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_serving = 0;
    unsigned m_ownersWaiting = 0;
    std::atomic<bool> m_ownerWaits{false};
    std::atomic<unsigned> m_waiting{0};
    std::atomic<std::thread::id> m_owner{};
    unsigned m_depth = 0;
    std::vector<std::pair<const void*, unsigned>> m_inUse;
};
} // namespace Orvik::AngelScriptEngine
