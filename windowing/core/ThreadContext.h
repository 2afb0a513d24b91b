#pragma once

#include "windowing/core/PostRing.h"
#include "windowing/core/Types.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace wl
{
enum class SendStatus;
}

namespace wl::detail
{
struct WindowRecord;
struct ThreadInput;
class ThreadContext;

// A message sent from another thread, shared by the sender and the queue.
struct SentMessage
{
    enum class State
    {
        Queued,
        Running,
        Done
    };

    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    ThreadContext* sender = nullptr;
    // Guarded by the receiving thread's mutex.
    State state = State::Queued;
    LRESULT result = 0;
    SendStatus status{};
};

struct TimerRecord
{
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    std::uint64_t interval = 0;
    std::uint64_t due = 0;
};

struct FdWatchRecord
{
    int id = 0;
    int fd = -1;
    std::function<void()> callback;
};

// What the layer keeps per thread: its queue, timers, servicing count and the
// eventfd that wakes it. The context of a thread that had windows outlives the
// thread, so that a poster that found it may always use it.
class ThreadContext
{
public:
    explicit ThreadContext(DWORD threadId);
    ~ThreadContext();

    // Any thread, never blocks.
    void Wake();
    // The owning thread: waits until woken, a watched fd is readable or the
    // time-out (milliseconds, -1 = none) passes.
    void Wait(int timeoutMs);
    // The owning thread: creates the post ring before the first window of
    // the thread can be found by other threads.
    void EnsureRing();

    const DWORD threadId;
    std::atomic<bool> alive{true};
    std::atomic<bool> realtime{false};
    // Open servicing requests plus the pumps and waits running.
    std::atomic<int> servicing{0};
    std::unique_ptr<PostRing> ring;

    // Guards sent, pendingDestroys and the end of the thread.
    std::mutex mutex;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<std::shared_ptr<WindowRecord>> pendingDestroys;

    // The owning thread only.
    std::deque<MSG> posted;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<TimerRecord> timers;
    std::vector<FdWatchRecord> fdWatches;
    int depth = 0;
    MSG lastMessage;
    // The active top-level window; it may have been destroyed since.
    HWND active = nullptr;
    bool hadWindows = false;
    // Counts pumps and waits; a window gets one WM_PAINT per cycle unless it
    // validates.
    std::uint64_t paintCycle = 1;
    int wakeFd = -1;
    // Input, capture and focus (see InputState.h), made at first use; it
    // outlives the thread's other thread-local state, which its windows'
    // destruction at thread exit still needs.
    std::unique_ptr<ThreadInput> input;
};

// Waits until one of the fds is readable or the time-out (milliseconds, -1
// for none) passes.
void PollFds(int timeoutMs, const std::vector<int>& fds);

// The calling thread's context, created on first use.
ThreadContext& CurrentThread();
} // namespace wl::detail
