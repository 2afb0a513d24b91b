#include "hosting/vst2/CVSTAdapterLink.h"

#include <mutex>
#include <thread>
#include <utility>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
// Every record made, and the free ones. Never destroyed: an effect's thread
// may still call the host while the process ends.
struct CLinkPool
{
    std::mutex lock;
    std::vector<CVSTAdapterLink*> all;
    std::vector<CVSTAdapterLink*> free;
};

CLinkPool& Pool()
{
    static auto* pool = new CLinkPool;
    return *pool;
}

thread_local CVSTAdapterLink::CCall* t_innermostCall = nullptr;
} // namespace

CVSTAdapterLink* CVSTAdapterLink::Acquire(AEffect& effect)
{
    CVSTAdapterLink* link = nullptr;
    {
        CLinkPool& pool = Pool();
        std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.free.empty())
        {
            pool.all.push_back(new CVSTAdapterLink);
            link = pool.all.back();
        }
        else
        {
            link = pool.free.back();
            pool.free.pop_back();
        }
    }
    link->m_effect.store(&effect);
    // A new owner with no calls: a call of the earlier owner that its own
    // closing thread still runs ends under that owner and counts for nothing.
    const std::uint32_t owner = Owner(link->m_state.load()) + 1;
    link->m_state.store(std::uint64_t(owner) << 32);
    std::atomic_ref<std::intptr_t>(effect.resvd1).store(reinterpret_cast<std::intptr_t>(link));
    return link;
}

void CVSTAdapterLink::Attach(CVSTAudioProcessor* processor, CVSTEditorAdapter* editor)
{
    m_editor.store(editor);
    m_processor.store(processor);
    m_state.fetch_or(kAttached);
}

bool CVSTAdapterLink::Detach(std::chrono::milliseconds bound)
{
    // No call is counted from now on; those counted before may hold the parts.
    const std::uint32_t owner = Owner(m_state.fetch_and(~kAttached));
    m_processor.store(nullptr);
    m_editor.store(nullptr);
    // The effect may be gone: its record is not touched.
    m_effect.store(nullptr);
    // This thread's own calls end after the record may have a new owner.
    std::uint64_t own = 0;
    for (CCall* call = t_innermostCall; call; call = call->m_outer)
    {
        if (call->m_link == this && call->m_owner == owner)
        {
            ++own;
            call->m_outlivesDetach = true;
        }
    }
    const auto end = std::chrono::steady_clock::now() + bound;
    while ((m_state.load() & kCallsMask) > own)
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void CVSTAdapterLink::Release()
{
    CLinkPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.free.push_back(this);
}

void CVSTAdapterLink::Keep(std::shared_ptr<void> part)
{
    m_kept.push_back(std::move(part));
}

int CVSTAdapterLink::CountRecords()
{
    CLinkPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return static_cast<int>(pool.all.size());
}

void CVSTAdapterLink::Leave(std::uint32_t owner)
{
    std::uint64_t state = m_state.load();
    while (Owner(state) == owner && !m_state.compare_exchange_weak(state, state - 1))
    {
    }
}

CVSTAdapterLink::CCall::CCall(AEffect* effect)
{
    if (!effect)
        return;
    auto* link = reinterpret_cast<CVSTAdapterLink*>(
        std::atomic_ref<std::intptr_t>(effect->resvd1).load(std::memory_order_acquire));
    if (!link)
        return;
    // The owner read while attached is this effect's when the record still
    // names it (a record names its effect before it takes a new owner); the
    // call is counted only if that owner is still attached.
    std::uint64_t state = link->m_state.load();
    if (!(state & kAttached) || link->m_effect.load() != effect)
        return;
    const std::uint32_t owner = Owner(state);
    while (!link->m_state.compare_exchange_weak(state, state + 1))
    {
        if (!(state & kAttached) || Owner(state) != owner)
            return;
    }
    // Detached since: the parts may be cleared already.
    m_processor = link->m_processor.load();
    if (!m_processor)
    {
        link->Leave(owner);
        return;
    }
    m_editor = link->m_editor.load();
    m_link = link;
    m_owner = owner;
    m_outer = t_innermostCall;
    t_innermostCall = this;
}

CVSTAdapterLink::CCall::~CCall()
{
    if (!m_link)
        return;
    t_innermostCall = m_outer;
    // Any other call ends before its owner's Detach answers true, so before
    // the record can have a new owner, or under an owner kept for good.
    if (m_outlivesDetach)
        m_link->Leave(m_owner);
    else
        m_link->m_state.fetch_sub(1);
}
} // namespace Orvik::Audio::VSTHost
