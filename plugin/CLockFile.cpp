#include "plugin/CLockFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Orvik::Audio::Plugin
{
CLockFile::CLockFile(const std::string& path)
    : m_descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
{
    while (m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX) != 0)
    {
        if (errno != EINTR)
        {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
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
