/*
 * Polls the kernel's TCP counters of a connection every few milliseconds. Run checks the deadline
 * and the header limit under the socket lock, then calls shutdown, which wakes a blocked read but
 * leaves the descriptor open for its owner. The thread starts in the constructor and is joined in
 * the destructor, so destroying the watch while holding the socket lock can block for ever.
 */
#include "skin/app/model_actions/CRequestWatch.h"

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>


namespace Orvik::AppEngine::ModelActions
{
namespace
{
constexpr std::chrono::milliseconds kPollInterval{5};
} // namespace

CRequestWatch::CRequestWatch(std::mutex& socketLock, const int& socket,
                             std::optional<std::chrono::steady_clock::time_point> deadline)
    : m_socketLock(socketLock), m_socket(socket), m_deadline(deadline), m_thread(&CRequestWatch::Run, this)
{
}

CRequestWatch::~CRequestWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool CRequestWatch::Exceeded(int socket) const
{
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return false;
    // Read after the total, the unread bytes can only make the count
    // smaller than what the client took, never larger.
    int unread = 0;
    if (ioctl(socket, SIOCINQ, &unread) != 0)
        return false;
    // The subtraction is unsigned and wraps if unread exceeds the total; the next comparison
    // rejects that case. With 200,000 bytes received and 50,000 unread, 150,000 were taken, which
    // is above the limit of 131,072.
    const std::uint64_t taken = info.tcpi_bytes_received - static_cast<std::uint64_t>(unread);
    return info.tcpi_bytes_received >= static_cast<std::uint64_t>(unread) && taken > kMaxHeaderBytes &&
           m_inHeaders.load();
}

void CRequestWatch::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping)
    {
        m_wake.wait_for(lock, kPollInterval);
        if (m_stopping)
            break;
        const bool late = m_deadline.has_value() && std::chrono::steady_clock::now() >= *m_deadline;
        std::lock_guard socketLock(m_socketLock);
        if (m_socket >= 0 && (late || Exceeded(m_socket)))
        {
            m_fired.store(true);
            shutdown(m_socket, SHUT_RDWR);
        }
    }
}
} // namespace Orvik::AppEngine::ModelActions
