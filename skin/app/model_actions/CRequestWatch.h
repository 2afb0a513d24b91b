#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace Orvik::AppEngine::ModelActions
{
// Watches one HTTP request from a thread of its own and shuts its connection
// down when the server sends more than kMaxHeaderBytes before a response's
// headers end (headers sent for ever), or when the deadline passes (a body
// dripping in a byte at a time). The bytes are those the client has taken
// from the connection, so a body arriving with the headers never counts.
class CRequestWatch
{
public:
    // Headers of at most 64 KiB, with room for the TLS handshake and one
    // read of the client past the headers' end.
    static constexpr std::uint64_t kMaxHeaderBytes = 128 * 1024;

    // socket: the current connection's socket (a duplicate the caller
    // keeps, -1 for none), read and used only under socketLock.
    CRequestWatch(std::mutex& socketLock, const int& socket,
                  std::optional<std::chrono::steady_clock::time_point> deadline);
    ~CRequestWatch();
    CRequestWatch(const CRequestWatch&) = delete;
    CRequestWatch& operator=(const CRequestWatch&) = delete;

    // A response's headers are awaited on a new connection, or have ended.
    void AwaitHeaders() { m_inHeaders.store(true); }
    void HeadersEnded() { m_inHeaders.store(false); }
    // Whether the watch shut a connection down.
    bool Fired() const { return m_fired.load(); }

private:
    void Run();
    bool Exceeded(int socket) const;

    std::mutex& m_socketLock;
    const int& m_socket;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    std::atomic<bool> m_inHeaders{true};
    std::atomic<bool> m_fired{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
} // namespace Orvik::AppEngine::ModelActions
