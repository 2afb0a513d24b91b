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

    // False once StopAll has begun: no thread starts then.
    bool Add(ASThread& thread);
    void Remove(ASThread& thread);
    // Stops and joins every running thread; later Adds are refused.
    void StopAll();

private:
    std::mutex m_mutex;
    std::vector<ASThread*> m_running;
    bool m_closing = false;
};
} // namespace Orvik::AngelScriptEngine
