#include "system/CMTEventProvider.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

namespace Orvik::System
{
struct CMTEventProvider::Walk
{
    explicit Walk(CMTEventProvider& owner)
        : provider(owner), snapshot(owner.Acquire()), outer(InnermostWalk())
    {
        InnermostWalk() = this;
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk()
    {
        if (!orphaned)
        {
            provider.Release(snapshot);
        }
        InnermostWalk() = outer;
    }

    CMTEventProvider& provider;
    Snapshot* snapshot;
    // The id of the entry whose listener is executing, 0 when none is.
    std::uint64_t running = 0;
    // Set when a nested walk of the same provider ended this one.
    bool ended = false;
    // Set when a listener destroyed the provider: nothing of it may be touched.
    bool orphaned = false;
    Walk* const outer;
};

CMTEventProvider::Walk*& CMTEventProvider::InnermostWalk()
{
    // The initial-exec model reserves the variable when a thread starts, so
    // reaching it never allocates, also in a module loaded at run time.
    [[gnu::tls_model("initial-exec")]] static thread_local Walk* innermost = nullptr;
    return innermost;
}

CMTEventProvider::CMTEventProvider() = default;

CMTEventProvider::~CMTEventProvider()
{
    for (Walk* walk = InnermostWalk(); walk != nullptr; walk = walk->outer)
    {
        if (&walk->provider == this)
        {
            walk->orphaned = true;
        }
    }
    Free(m_current.load());
    for (Snapshot* retired : m_retired)
    {
        Free(retired);
    }
}

void CMTEventProvider::Connect(Core::ICommand* listener)
{
    AddListener(listener);
}

void CMTEventProvider::AddListener(Core::ICommand* listener)
{
    if (listener == nullptr)
    {
        return;
    }
    std::unique_lock lock(m_mutex);
    auto next = std::make_unique<Snapshot>();
    if (const Snapshot* current = m_current.load())
    {
        next->entries.reserve(current->entries.size() + 1);
        next->entries = current->entries;
    }
    next->entries.push_back({listener, m_nextId++});
    Publish(std::move(next), lock);
}

void CMTEventProvider::RemoveAllOf(Core::ICommand* listener)
{
    if (listener != nullptr)
    {
        Remove(listener, true, false);
    }
}

void CMTEventProvider::RemoveListener(Core::ICommand*& listener, bool deleteIt)
{
    if (listener == nullptr)
    {
        return;
    }
    // A deleted command must leave no entry behind, so every entry goes.
    Remove(listener, deleteIt, deleteIt);
    if (deleteIt)
    {
        listener = nullptr;
    }
}

void CMTEventProvider::Notify()
{
    if (!m_enabled.load())
    {
        return;
    }
    Walk walk(*this);
    std::size_t next = 0;
    std::uint64_t visited = 0;
    while (!walk.ended && !walk.orphaned)
    {
        // A list published since the last listener ran (by it or by another
        // thread) takes effect at once: removed entries are not called, added
        // ones are reached. Entries are sorted by id, which finds the place.
        if (m_current.load() != walk.snapshot)
        {
            Snapshot* const newer = Acquire();
            Release(walk.snapshot);
            walk.snapshot = newer;
            next = 0;
            if (newer != nullptr)
            {
                const auto& entries = newer->entries;
                next = std::upper_bound(entries.begin(), entries.end(), visited,
                                        [](std::uint64_t id, const Entry& entry) { return id < entry.id; }) -
                       entries.begin();
            }
        }
        if (walk.snapshot == nullptr || next == walk.snapshot->entries.size())
        {
            break;
        }
        const Entry entry = walk.snapshot->entries[next++];
        visited = entry.id;
        if (IsRunning(entry.id))
        {
            continue;
        }
        walk.running = entry.id;
        entry.listener->Execute();
        walk.running = 0;
    }
    // Nested walks share the position of the walks they interrupted, which
    // therefore end with them.
    for (Walk* outer = walk.outer; outer != nullptr; outer = outer->outer)
    {
        if (&outer->provider == this)
        {
            outer->ended = true;
        }
    }
}

void CMTEventProvider::SetEnabled(bool enabled)
{
    m_enabled.store(enabled);
}

CMTEventProvider::Snapshot* CMTEventProvider::Acquire()
{
    m_entering.fetch_add(1);
    Snapshot* const snapshot = m_current.load();
    if (snapshot != nullptr)
    {
        snapshot->readers.fetch_add(1);
    }
    m_entering.fetch_sub(1);
    return snapshot;
}

void CMTEventProvider::Release(Snapshot* snapshot)
{
    if (snapshot == nullptr)
    {
        return;
    }
    snapshot->readers.fetch_sub(1);
    // Waking is a system call, made only while a writer waits.
    if (m_waiters.load() != 0)
    {
        m_releases.fetch_add(1);
        m_releases.notify_all();
    }
}

void CMTEventProvider::Remove(Core::ICommand* listener, bool all, bool deleteIt)
{
    std::unique_lock lock(m_mutex);
    const bool insideWalk = InnermostWalk() != nullptr;
    std::unique_ptr<Snapshot> next;
    bool found = false;
    if (const Snapshot* current = m_current.load())
    {
        next = std::make_unique<Snapshot>();
        next->entries.reserve(current->entries.size());
        for (const Entry& entry : current->entries)
        {
            if (entry.listener == listener && (all || !found))
            {
                found = true;
            }
            else
            {
                next->entries.push_back(entry);
            }
        }
    }
    // Inside a walk, another thread may be running the listener from the
    // current list or a retired one: it leaves with the last list that
    // lists it.
    const bool handedOver = deleteIt && insideWalk && HandOver(listener);
    if (found)
    {
        if (next->entries.empty())
        {
            next.reset();
        }
        Publish(std::move(next), lock);
    }
    else if (!insideWalk && !m_retired.empty())
    {
        // A removal made inside a walk may have left the listener in a list
        // that another thread still walks; the caller is told it is gone
        // only once no such walk remains.
        Settle(lock);
    }
    else
    {
        lock.unlock();
    }
    if (deleteIt && !handedOver)
    {
        delete listener;
    }
}

bool CMTEventProvider::HandOver(Core::ICommand* listener)
{
    const auto lists = [listener](const Snapshot* snapshot)
    {
        return snapshot != nullptr && std::ranges::any_of(snapshot->entries, [listener](const Entry& entry)
                                                          { return entry.listener == listener; });
    };
    Snapshot* target = m_current.load();
    for (auto retired = m_retired.rbegin(); !lists(target) && retired != m_retired.rend(); ++retired)
    {
        target = *retired;
    }
    if (!lists(target))
    {
        return false;
    }
    target->owned.push_back(listener);
    return true;
}

void CMTEventProvider::Publish(std::unique_ptr<Snapshot> next, std::unique_lock<std::mutex>& lock)
{
    m_retired.reserve(m_retired.size() + 1);
    if (Snapshot* const replaced = m_current.exchange(next.release()))
    {
        m_retired.push_back(replaced);
    }
    // A writer inside a walk never waits for the walks of other threads,
    // which may themselves be writing and waiting for it. It leaves the old
    // list retired; a later writer frees it once no walk holds it.
    if (InnermostWalk() != nullptr)
    {
        FreeUnused(lock);
        return;
    }
    Settle(lock);
}

void CMTEventProvider::Settle(std::unique_lock<std::mutex>& lock)
{
    std::vector<Snapshot*> older;
    older.reserve(m_retired.size());
    for (Snapshot* retired : m_retired)
    {
        ++retired->watchers;
        older.push_back(retired);
    }
    lock.unlock();
    WaitForOtherThreads(older);
    lock.lock();
    for (Snapshot* snapshot : older)
    {
        --snapshot->watchers;
    }
    FreeUnused(lock);
}

void CMTEventProvider::WaitForOtherThreads(const std::vector<Snapshot*>& older)
{
    // A walk that loaded an old pointer but has not counted itself yet would
    // be missed; that window is a few instructions long.
    while (m_entering.load() != 0)
    {
        std::this_thread::yield();
    }
    m_waiters.fetch_add(1);
    for (const Snapshot* snapshot : older)
    {
        for (;;)
        {
            const int releases = m_releases.load();
            if (snapshot->readers.load() == 0)
            {
                break;
            }
            m_releases.wait(releases);
        }
    }
    m_waiters.fetch_sub(1);
}

void CMTEventProvider::FreeUnused(std::unique_lock<std::mutex>& lock)
{
    // Every retired list was unpublished before this point, so once no walk
    // is between loading and counting, a list without readers stays so.
    while (m_entering.load() != 0)
    {
        std::this_thread::yield();
    }
    std::vector<Snapshot*> unused;
    std::erase_if(m_retired,
                  [&unused](Snapshot* snapshot)
                  {
                      if (snapshot->readers.load() != 0 || snapshot->watchers != 0)
                      {
                          return false;
                      }
                      unused.push_back(snapshot);
                      return true;
                  });
    // An owned listener still listed by a remaining list moves on to it.
    std::vector<Core::ICommand*> dead;
    for (Snapshot* snapshot : unused)
    {
        for (Core::ICommand* listener : snapshot->owned)
        {
            if (!HandOver(listener))
            {
                dead.push_back(listener);
            }
        }
        delete snapshot;
    }
    lock.unlock();
    // Deleted unlocked: a destructor may use the provider.
    for (Core::ICommand* listener : dead)
    {
        delete listener;
    }
}

void CMTEventProvider::Free(Snapshot* snapshot)
{
    if (snapshot == nullptr)
    {
        return;
    }
    for (Core::ICommand* listener : snapshot->owned)
    {
        delete listener;
    }
    delete snapshot;
}

bool CMTEventProvider::IsRunning(std::uint64_t id) const
{
    for (const Walk* walk = InnermostWalk(); walk != nullptr; walk = walk->outer)
    {
        if (&walk->provider == this && walk->running == id)
        {
            return true;
        }
    }
    return false;
}
} // namespace Orvik::System
