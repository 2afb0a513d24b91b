#pragma once

#include <functional>

namespace wl
{
// Every wait and drain of the calling thread calls the callback when the fd
// is readable. Answers an id for RemoveFdWatch.
int AddFdWatch(int fd, std::function<void()> callback);
void RemoveFdWatch(int id);
} // namespace wl

namespace wl::detail
{
class ThreadContext;
// Calls the callbacks of the readable watched fds; whether any was called.
bool RunFdWatches(ThreadContext& thread);
} // namespace wl::detail
