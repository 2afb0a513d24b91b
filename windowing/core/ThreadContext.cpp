#include "windowing/core/ThreadContext.h"

#include "windowing/core/Backend.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/QueueInternals.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace wl::detail
{
namespace
{
thread_local DWORD t_lastError = ERROR_SUCCESS;

// Ends the thread's part in the layer when the thread exits: its windows are
// destroyed and senders still waiting on it are answered.
struct ThreadContextHolder
{
    ThreadContext* context = nullptr;

    ~ThreadContextHolder()
    {
        if (context == nullptr)
        {
            return;
        }
        DestroyThreadWindows(*context);
        {
            std::lock_guard lock(context->mutex);
            context->alive = false;
        }
        AnswerQueuedSends(*context, nullptr);
        LayerState& layer = Layer();
        std::lock_guard lock(layer.lock);
        layer.threads.erase(std::remove(layer.threads.begin(), layer.threads.end(), context),
                            layer.threads.end());
        // Posters find a thread through its windows, so a context that had
        // windows is kept for good; one that never had any is no longer
        // reachable by anybody.
        if (context->hadWindows)
        {
            layer.retiredThreads.push_back(context);
        }
        else
        {
            close(context->wakeFd);
            delete context;
        }
    }
};

thread_local ThreadContextHolder t_holder;
} // namespace

ThreadContext::ThreadContext(DWORD threadId)
    : threadId(threadId), wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

ThreadContext::~ThreadContext() = default;

void ThreadContext::Wake()
{
    const std::uint64_t one = 1;
    // A full counter still leaves the fd readable, so a failed write loses
    // nothing.
    [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
}

void ThreadContext::Wait(int timeoutMs)
{
    std::vector<int> fds{wakeFd};
    for (const FdWatchRecord& watch : fdWatches)
    {
        fds.push_back(watch.fd);
    }
    if (Backend* const backend = Layer().backend.load())
    {
        backend->PollEvents(timeoutMs, fds);
    }
    else
    {
        PollFds(timeoutMs, fds);
    }
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd, &count, sizeof count);
}

void ThreadContext::EnsureRing()
{
    if (ring == nullptr)
    {
        ring = std::make_unique<PostRing>();
    }
    hadWindows = true;
}

void PollFds(int timeoutMs, const std::vector<int>& fds)
{
    std::vector<pollfd> polled;
    for (const int fd : fds)
    {
        polled.push_back(pollfd{fd, POLLIN, 0});
    }
    while (poll(polled.data(), polled.size(), timeoutMs) < 0 && errno == EINTR)
    {
    }
}

ThreadContext& CurrentThread()
{
    if (t_holder.context == nullptr)
    {
        t_holder.context = new ThreadContext(static_cast<DWORD>(gettid()));
        LayerState& layer = Layer();
        std::lock_guard lock(layer.lock);
        layer.threads.push_back(t_holder.context);
    }
    return *t_holder.context;
}
} // namespace wl::detail

namespace wl
{
DWORD GetLastError()
{
    return detail::t_lastError;
}

void SetLastError(DWORD error)
{
    detail::t_lastError = error;
}
} // namespace wl
