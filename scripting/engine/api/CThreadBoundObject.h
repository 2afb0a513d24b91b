#pragma once

#include <atomic>
#include <thread>

namespace Orvik::AngelScriptEngine
{
// A counted script object that only the thread which made it may use: its
// operations raise a script exception on any other thread. The count is
// atomic, since a handle may be released wherever the engine drops it.
class CThreadBoundObject
{
public:
    static constexpr const char* kDeadObject = "Dead object access";
    static constexpr const char* kWrongThread =
        "Graphics objects are reachable only on the thread that made them";

    CThreadBoundObject() = default;
    CThreadBoundObject(const CThreadBoundObject&) = delete;
    CThreadBoundObject& operator=(const CThreadBoundObject&) = delete;

    void AddRef() { m_references.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete this;
        }
    }

    // Raises text on the active script context, when there is one.
    static void Raise(const char* text);

protected:
    virtual ~CThreadBoundObject() = default;
    // False, with the wrong-thread exception, off the thread that made it.
    bool MayAccess() const;

private:
    const std::thread::id m_owner = std::this_thread::get_id();
    std::atomic<int> m_references{1};
};
} // namespace Orvik::AngelScriptEngine
