/*
 * Watches file descriptors for a thread and calls their callbacks once poll reports them ready.
 * The watches live in the thread's own context, so an id counts only on the thread that added it.
 * RunFdWatches polls a snapshot without waiting, then looks each id up again before it calls.
 */
#include "windowing/core/FdWatch.h"

#include "windowing/core/ThreadContext.h"

#include <algorithm>
#include <poll.h>
#include <vector>

namespace wl
{
int AddFdWatch(int fd, std::function<void()> callback)
{
    // Counts up from 1 and does not reuse removed ids, so an id in a snapshot cannot hit a newer
    // watch.
    static thread_local int nextId = 0;
    detail::ThreadContext& thread = detail::CurrentThread();
    thread.fdWatches.push_back(detail::FdWatchRecord{++nextId, fd, std::move(callback)});
    return nextId;
}

void RemoveFdWatch(int id)
{
    auto& watches = detail::CurrentThread().fdWatches;
    watches.erase(std::remove_if(watches.begin(), watches.end(),
                                 [&](const detail::FdWatchRecord& watch) { return watch.id == id; }),
                  watches.end());
}
} // namespace wl

namespace wl::detail
{
bool RunFdWatches(ThreadContext& thread)
{
    if (thread.fdWatches.empty())
    {
        return false;
    }
    std::vector<pollfd> fds;
    std::vector<int> ids;
    for (const FdWatchRecord& watch : thread.fdWatches)
    {
        fds.push_back(pollfd{watch.fd, POLLIN, 0});
        ids.push_back(watch.id);
    }
    if (poll(fds.data(), fds.size(), 0) <= 0)
    {
        return false;
    }
    bool called = false;
    for (std::size_t i = 0; i < fds.size(); ++i)
    {
        // Hang-up and error count as ready too, so that the callback gets to notice them.
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
        {
            continue;
        }
        // A callback may remove watches, its own included.
        const auto found = std::find_if(thread.fdWatches.begin(), thread.fdWatches.end(),
                                        [&](const FdWatchRecord& watch) { return watch.id == ids[i]; });
        if (found != thread.fdWatches.end())
        {
            // Copied first, because a callback that adds or removes watches would move or destroy
            // the stored one while it runs.
            const std::function<void()> callback = found->callback;
            callback();
            called = true;
        }
    }
    return called;
}
} // namespace wl::detail
