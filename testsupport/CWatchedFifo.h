#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Orvik::TestSupport
{
// A named pipe made at a path, for tests of readers that must never wait on
// one. When a reader still waits on it after the watchdog time, the watchdog
// opens the pipe's other end and closes it, so that the reader sees an empty
// pipe and the test goes on to fail instead of hanging; Blocked() then tells.
// The pipe is removed when the object goes.
class CWatchedFifo
{
public:
    explicit CWatchedFifo(std::string path, int watchdogSeconds = 10);
    ~CWatchedFifo();
    CWatchedFifo(const CWatchedFifo&) = delete;
    CWatchedFifo& operator=(const CWatchedFifo&) = delete;

    const std::string& Path() const { return m_path; }
    // Whether the watchdog had to wake a reader waiting on the pipe.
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
