/*
 * Opens the file and polls for an exclusive flock until it is held or the deadline passes; a
 * negative m_descriptor means no lock.
 */
#include "plugin/CLockFile.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Orvik::Audio::Plugin
{
CLockFile::CLockFile(const std::string& path, std::chrono::milliseconds wait)
    : m_descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644))
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        // An interrupted attempt says nothing about the lock, so it is repeated without a pause.
        if (errno == EINTR)
        {
            continue;
        }
        // Checked only after a failed attempt, so a wait of zero still tries once.
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
        {
            ::close(m_descriptor);
            m_descriptor = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

CLockFile::~CLockFile()
{
    if (m_descriptor >= 0)
    {
        // Closing the only descriptor of the open file releases the lock.
        ::close(m_descriptor);
    }
}
} // namespace Orvik::Audio::Plugin
