#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Orvik::TestSupport
{
// A named pipe made at a path, for tests of code that must never wait on one.
// When the pipe is still there after the watchdog time, a reader or writer is
// taken to wait on it: the watchdog opens and closes each end of the pipe
// until the object goes, so that the waiting code goes on and the test fails
// instead of hanging; Blocked() then tells. The pipe is removed when the
// object goes.
class CWatchedFifo
{
public:
    explicit CWatchedFifo(std::string path, int watchdogSeconds = 120);
    ~CWatchedFifo();
    CWatchedFifo(const CWatchedFifo&) = delete;
    CWatchedFifo& operator=(const CWatchedFifo&) = delete;

    const std::string& Path() const { return m_path; }
    // Whether the watchdog time passed with the pipe still there.
    bool Blocked() const { return m_blocked; }

private:
    void Watch(int watchdogSeconds);

    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::atomic<bool> m_blocked{false};
    std::thread m_watchdog;
};
} // namespace Orvik::TestSupport
