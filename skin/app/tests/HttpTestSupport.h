/*
 * Provides local servers for tests of the HTTP client: a scripted HTTP or HTTPS server, a raw TCP
 * server for replies that a proper server would not give, and a throwaway certificate for the
 * encrypted case. The servers bind to a port chosen by the system, which the test reads from port,
 * and serve from a thread of their own. Both stop and join that thread when destroyed, so whatever
 * their handlers use has to outlive them.
 */
#pragma once

#include "skin/app/model_actions/HttpClient.h"
#include "testsupport/CTempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace Orvik::AppEngine::Testing
{
// A self-signed certificate for "localhost", 127.0.0.1 and ::1 with its key,
// written as PEM files into a temporary folder.
class CTestCertificate
{
public:
    CTestCertificate()
    {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* certificate = X509_new();
        // Versions count from zero, so 2 means X.509 version 3, the first one that allows the
        // extensions added below.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from an hour ago until a day ahead, so a small clock difference does no harm.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate requires.
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        // Clients compare the host with the alternative names, which is why both loopback
        // addresses are listed. The CA mark lets a client take this certificate itself as its
        // trusted root.
        for (const auto& [id, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1"},
                                        std::pair{NID_basic_constraints, "critical,CA:TRUE"}})
        {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
            // The certificate stores a copy, so the extension is freed here.
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // The signature covers everything set so far, so it has to come last.
        X509_sign(certificate, key, EVP_sha256());
        FILE* file = std::fopen(CertificatePath().c_str(), "w");
        PEM_write_X509(file, certificate);
        std::fclose(file);
        file = std::fopen(KeyPath().c_str(), "w");
        // No cipher and no password are given, so the key is stored in plain form and the server
        // can load it without asking.
        PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(file);
        X509_free(certificate);
        EVP_PKEY_free(key);
    }

    std::string CertificatePath() const { return m_folder.File("certificate.pem"); }
    std::string KeyPath() const { return m_folder.File("key.pem"); }

private:
    TestSupport::CTempFolder m_folder;
};

// An HTTP (or HTTPS) server of the test on a free port of the loopback
// address, listening on its own thread until it is destroyed.
class CTestServer
{
public:
    // Binds at once but does not serve yet, so the port is known and handlers can be added through
    // server before Start.
    explicit CTestServer(const CTestCertificate* certificate = nullptr, const char* host = "127.0.0.1")
    {
        if (certificate != nullptr)
            server = std::make_unique<httplib::SSLServer>(certificate->CertificatePath().c_str(),
                                                          certificate->KeyPath().c_str());
        else
            server = std::make_unique<httplib::Server>();
        port = server->bind_to_any_port(host);
    }
    ~CTestServer() { Stop(); }

    void Start()
    {
        // Listening blocks until the server is stopped, hence the separate thread.
        m_thread = std::thread([this] { server->listen_after_bind(); });
        // Waits until the server really runs, so that a request or a Stop right after Start does
        // not come too early.
        while (!server->is_running())
            std::this_thread::yield();
    }
    // Waiting handlers are released first, because the listening thread cannot finish while one of
    // them blocks. A second call, or one without Start, finds no thread to join.
    void Stop()
    {
        Release();
        server->stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Lets the handlers that wait for it go on.
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_condition.notify_all();
    }
    void AwaitRelease()
    {
        std::unique_lock lock(m_mutex);
        // The flag stays set, so a handler that arrives after Release passes straight through.
        m_condition.wait(lock, [this] { return m_released; });
    }

    std::unique_ptr<httplib::Server> server;
    int port = -1;

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_released = false;
};

// A loopback TCP server that hands each connection, one after another, to
// the handler, which owns the socket and returns once stopping is set or the
// client went away.
class CRawServer
{
public:
    using Handler = std::function<void(int client, const std::atomic<bool>& stopping)>;

    explicit CRawServer(Handler handler) : m_handler(std::move(handler))
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves the port at 0, which lets the system pick a free one;
        // getsockname then reads back which one it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        // Listening starts before the thread does, so a client that connects at once waits in the
        // queue instead of being refused.
        listen(m_socket, 16);
        m_thread = std::thread(
            [this]
            {
                for (;;)
                {
                    // Fails once the destructor shuts the socket down, and this ends the loop.
                    const int client = accept(m_socket, nullptr, nullptr);
                    if (client < 0)
                        return;
                    m_handler(client, m_stopping);
                }
            });
    }
    // The flag goes first so that a running handler returns, then the shutdown wakes a blocked
    // accept. The join must come before the members go away, as the thread uses them.
    ~CRawServer()
    {
        m_stopping.store(true);
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
    }
    // The thread holds a pointer to this object, so it must not be copied.
    CRawServer(const CRawServer&) = delete;
    CRawServer& operator=(const CRawServer&) = delete;

    int port = -1;

private:
    Handler m_handler;
    std::atomic<bool> m_stopping{false};
    int m_socket = -1;
    std::thread m_thread;
};

// A server that resets every connection at once.
class CClosingServer : public CRawServer
{
public:
    CClosingServer()
        : CRawServer(
              [](int client, const std::atomic<bool>&)
              {
                  // Lingering with a time of zero makes close drop the connection with a reset
                  // instead of an orderly end.
                  const linger reset{1, 0};
                  setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
                  close(client);
              })
    {
    }
};

// Tries to bind to ::1, because a system may offer IPv6 sockets and still have no loopback address
// for them. Tests can use the answer to skip their IPv6 part.
inline bool HasIPv6Loopback()
{
    const int probe = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return bound;
}
} // namespace Orvik::AppEngine::Testing
