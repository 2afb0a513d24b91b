#include "testsupport/CWatchedFifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace Orvik::TestSupport
{
CWatchedFifo::CWatchedFifo(std::string path, int watchdogSeconds) : m_path(std::move(path))
{
    if (::mkfifo(m_path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the named pipe " + m_path);
    m_watchdog = std::thread([this, watchdogSeconds] { Watch(watchdogSeconds); });
}

CWatchedFifo::~CWatchedFifo()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    m_watchdog.join();
    ::unlink(m_path.c_str());
}

void CWatchedFifo::Watch(int watchdogSeconds)
{
    std::unique_lock lock(m_mutex);
    if (m_stopped.wait_for(lock, std::chrono::seconds(watchdogSeconds), [this] { return m_stop; }))
        return;
    // Whoever still waits on the pipe now has waited far too long: opening
    // either end without blocking, and closing it at once, lets a reader
    // waiting for a writer see an end of file and a writer waiting for a
    // reader go on.
    m_blocked = true;
    do
    {
        for (const int mode : {O_WRONLY, O_RDONLY})
        {
            const int end = ::open(m_path.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0)
                ::close(end);
        }
    } while (!m_stopped.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; }));
}
} // namespace Orvik::TestSupport
