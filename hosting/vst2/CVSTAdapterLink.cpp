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
    std::atomic_ref<std::intptr_t>(effect.resvd1).store(reinterpret_cast<std::intptr_t>(link));
    return link;
}

void CVSTAdapterLink::Attach(CVSTAudioProcessor* processor, CVSTEditorAdapter* editor)
{
    m_editor.store(editor);
    m_processor.store(processor);
}

bool CVSTAdapterLink::Detach(std::chrono::milliseconds bound)
{
    // The effect may be gone: its record is not touched.
    m_processor.store(nullptr);
    m_editor.store(nullptr);
    m_effect.store(nullptr);
    int own = 0;
    for (const CCall* call = t_innermostCall; call; call = call->m_outer)
        own += call->m_link == this;
    const auto end = std::chrono::steady_clock::now() + bound;
    while (m_inFlight.load() > own)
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

CVSTAdapterLink::CCall::CCall(AEffect* effect)
{
    if (!effect)
        return;
    m_link = reinterpret_cast<CVSTAdapterLink*>(
        std::atomic_ref<std::intptr_t>(effect->resvd1).load(std::memory_order_acquire));
    if (!m_link)
        return;
    // Counted before the parts are read: a Detach that clears them after
    // this waits for the call, one that cleared them before is seen here.
    m_link->m_inFlight.fetch_add(1);
    m_outer = t_innermostCall;
    t_innermostCall = this;
    if (m_link->m_effect.load() != effect)
        return;
    m_processor = m_link->m_processor.load();
    m_editor = m_link->m_editor.load();
    // The processor is attached last: an editor is only taken with it.
    if (!m_processor)
        m_editor = nullptr;
}

CVSTAdapterLink::CCall::~CCall()
{
    if (!m_link)
        return;
    t_innermostCall = m_outer;
    m_link->m_inFlight.fetch_sub(1);
}
} // namespace Orvik::Audio::VSTHost
