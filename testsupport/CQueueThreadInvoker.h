#pragma once

#include "foundation/core/ICommand.h"
#include "system/IThreadInvoker.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

namespace Orvik::TestSupport
{
// A thread invoker whose "thread" is whoever drains its queue: asynchronous
// commands wait in the queue, synchronous ones run at once. It can be told to
// refuse asynchronous commands (deleting them when asked to own them). Any
// thread may post; owned commands still queued are deleted with it.
class CQueueThreadInvoker : public System::IThreadInvoker
{
public:
    CQueueThreadInvoker() = default;
    CQueueThreadInvoker(const CQueueThreadInvoker&) = delete;
    CQueueThreadInvoker& operator=(const CQueueThreadInvoker&) = delete;
    ~CQueueThreadInvoker() override { Discard(); }

    bool InvokeSync(Core::ICommand* command, bool deleteAfter) override
    {
        command->Execute();
        if (deleteAfter)
        {
            delete command;
        }
        return true;
    }

    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override
    {
        std::lock_guard lock(m_mutex);
        ++m_posts;
        if (m_refusing)
        {
            if (deleteAfter)
            {
                delete command;
            }
            return false;
        }
        m_queue.emplace_back(command, deleteAfter);
        return true;
    }

    bool IsCurrentThread() override { return true; }

    // Runs the queued commands, also those queued meanwhile; their count.
    int Drain()
    {
        int runs = 0;
        for (;;)
        {
            std::pair<Core::ICommand*, bool> next;
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty())
                {
                    return runs;
                }
                next = m_queue.front();
                m_queue.pop_front();
            }
            next.first->Execute();
            if (next.second)
            {
                delete next.first;
            }
            ++runs;
        }
    }

    // Deletes the owned queued commands unrun.
    void Discard()
    {
        std::deque<std::pair<Core::ICommand*, bool>> discarded;
        {
            std::lock_guard lock(m_mutex);
            discarded.swap(m_queue);
        }
        for (const auto& queued : discarded)
        {
            if (queued.second)
            {
                delete queued.first;
            }
        }
    }

    std::size_t Queued()
    {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }
    // Every asynchronous call, accepted or refused.
    int Posts()
    {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }
    void SetRefusing(bool refusing)
    {
        std::lock_guard lock(m_mutex);
        m_refusing = refusing;
    }

private:
    std::mutex m_mutex;
    std::deque<std::pair<Core::ICommand*, bool>> m_queue;
    int m_posts = 0;
    bool m_refusing = false;
};
} // namespace Orvik::TestSupport
