#pragma once

#include <mutex>
#include <vector>

namespace Orvik::AngelScriptEngine
{
class ASThread;

// The running script threads of one engine, so that its Reset can stop and
// join them before the engine goes. Each entry holds a reference.
class CScriptThreads
{
public:
    CScriptThreads() = default;
    CScriptThreads(const CScriptThreads&) = delete;
    CScriptThreads& operator=(const CScriptThreads&) = delete;
    ~CScriptThreads();

    // False once StopAll has begun, and while as many threads run as an
    // engine may have: no thread starts then.
    bool Add(ASThread& thread);
    void Remove(ASThread& thread);
    // Asks every running thread to stop and joins those that end within the
    // stop wait; later Adds are refused. False when a thread was left
    // running: it ends on its own, holding its engine.
    bool StopAll();
    // Asks every running thread to stop, waiting for none; later Adds are
    // refused.
    void RequestStopAll();

private:
    std::mutex m_mutex;
    std::vector<ASThread*> m_running;
    bool m_closing = false;
};
} // namespace Orvik::AngelScriptEngine
