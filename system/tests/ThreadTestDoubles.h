#pragma once

#include "foundation/core/ICommand.h"
#include "system/IThreadInvoker.h"
#include "system/ITimerProvider.h"
#include "system/ThreadFunctions.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Orvik::System::Testing
{
// Counts its runs atomically; sets the flag it was given when deleted.
class CCountingCommand : public Core::ICommand
{
public:
    explicit CCountingCommand(std::atomic<bool>* deleted = nullptr) : m_deleted(deleted) {}
    ~CCountingCommand() override
    {
        if (m_deleted != nullptr)
        {
            *m_deleted = true;
        }
    }
    void Execute() override { ++m_runs; }
    int Runs() const { return m_runs.load(); }

private:
    std::atomic<int> m_runs{0};
    std::atomic<bool>* m_deleted;
};

// Runs a function.
class CFunctionCommand : public Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
    void Execute() override { m_function(); }

private:
    std::function<void()> m_function;
};

// An invoker whose "thread" is whoever drains its queue: asynchronous commands
// wait in the queue, synchronous ones run at once. It can be told to refuse.
class CQueueThreadInvoker : public IThreadInvoker
{
public:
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
        std::lock_guard lock(m_mutex);
        for (const auto& queued : m_queue)
        {
            if (queued.second)
            {
                delete queued.first;
            }
        }
        m_queue.clear();
    }

    std::size_t Queued()
    {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }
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

// A timer provider ticked by hand: Tick runs every registered command once.
class CManualTimerProvider : public ITimerProvider
{
public:
    bool StartTimer(int intervalMs, Core::ICommand* command) override
    {
        m_timers[command] = intervalMs;
        m_log.push_back({true, intervalMs});
        return true;
    }

    void StopTimer(Core::ICommand* command, bool deleteCommand) override
    {
        m_timers.erase(command);
        m_log.push_back({false, 0});
        if (deleteCommand)
        {
            delete command;
        }
    }

    void Tick()
    {
        std::vector<Core::ICommand*> commands;
        for (const auto& timer : m_timers)
        {
            commands.push_back(timer.first);
        }
        for (Core::ICommand* command : commands)
        {
            if (m_timers.count(command) != 0)
            {
                command->Execute();
            }
        }
    }

    // The interval of the command's timer, 0 when it has none.
    int IntervalOf(Core::ICommand* command) const
    {
        const auto found = m_timers.find(command);
        return found == m_timers.end() ? 0 : found->second;
    }
    std::size_t TimerCount() const { return m_timers.size(); }

    struct CCall
    {
        bool start;
        int intervalMs;
        bool operator==(const CCall&) const = default;
    };
    // Every start and stop, in order.
    std::vector<CCall>& Log() { return m_log; }

private:
    std::map<Core::ICommand*, int> m_timers;
    std::vector<CCall> m_log;
};

// True when built with ThreadSanitizer, whose slowdown makes real-time
// measurements meaningless.
constexpr bool kUnderThreadSanitizer =
#if defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif
} // namespace Orvik::System::Testing
