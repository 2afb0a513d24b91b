/*
 * Exposes a native precise watch to scripts as a reference-counted object. The factory builds the
 * wrapper on the heap, the script engine drives its lifetime through the add-reference and release
 * behaviours, and the remaining calls pass straight to the wrapped watch. The one piece of shared
 * state is a process-wide clock pointer, consulted while a watch is being constructed.
 */
#include "scripting/addons/StopWatchScriptAPI.h"

#include "scripting/binding/ScriptBinding.h"
#include "system/CPreciseCPUWatch.h"

#include <algorithm>
#include <atomic>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Read once per watch, so a change here leaves existing watches on the clock they were built with.
std::atomic<const System::IPreciseClock*> testClock{nullptr};

// Counted atomically: a watch may reach a script thread.
class CScriptStopWatch
{
public:
    CScriptStopWatch() : m_watch(MakeWatch()) {}
    CScriptStopWatch(const CScriptStopWatch&) = delete;
    CScriptStopWatch& operator=(const CScriptStopWatch&) = delete;

    void AddRef() { m_references.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        // fetch_sub returns the count before the subtraction, so 1 means this call dropped the
        // last reference. The acquire-release order makes writes by other threads that released
        // earlier visible before the delete.
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete this;
        }
    }
    System::CPreciseCPUWatch& Watch() { return m_watch; }

private:
    static System::CPreciseCPUWatch MakeWatch()
    {
        const System::IPreciseClock* clock = testClock.load();
        return clock != nullptr ? System::CPreciseCPUWatch(*clock) : System::CPreciseCPUWatch();
    }

    System::CPreciseCPUWatch m_watch;
    // Starts at 1 for the handle the factory returns, so MakeStopWatch must not call AddRef as
    // well; an extra reference would keep the object alive forever.
    std::atomic<int> m_references{1};
};

CScriptStopWatch* MakeStopWatch()
{
    return new CScriptStopWatch();
}
void StopWatchAddRef(CScriptStopWatch& self)
{
    self.AddRef();
}
void StopWatchRelease(CScriptStopWatch& self)
{
    self.Release();
}
double StopWatchElapsed(CScriptStopWatch& self)
{
    return self.Watch().GetElapsedMilliseconds();
}
void StopWatchStart(CScriptStopWatch& self)
{
    self.Watch().Start();
}
void StopWatchStop(CScriptStopWatch& self)
{
    self.Watch().Stop();
}
} // namespace

int RegisterStopWatchScriptAPI(asIScriptEngine& engine)
{
    // A negative code means failure, and std::min carries the lowest one through the later
    // registrations, which still run.
    int result = engine.RegisterObjectType("StopWatch", 0, asOBJ_REF);
    result = std::min(result, RegisterBehaviour(engine, "StopWatch", asBEHAVE_FACTORY,
                                                {"StopWatch@ f()", ORVIK_SCRIPT_FUNCTION(MakeStopWatch)}));
    result = std::min(result, RegisterBehaviour(engine, "StopWatch", asBEHAVE_ADDREF,
                                                {"void f()", ORVIK_SCRIPT_OBJ_LAST(StopWatchAddRef)}));
    result = std::min(result, RegisterBehaviour(engine, "StopWatch", asBEHAVE_RELEASE,
                                                {"void f()", ORVIK_SCRIPT_OBJ_LAST(StopWatchRelease)}));
    result = std::min(result, RegisterMethods(engine, "StopWatch",
                                              {
                                                  {"double get_elapsed() const property",
                                                   ORVIK_SCRIPT_OBJ_LAST(StopWatchElapsed)},
                                                  {"void Start()", ORVIK_SCRIPT_OBJ_LAST(StopWatchStart)},
                                                  {"void Stop()", ORVIK_SCRIPT_OBJ_LAST(StopWatchStop)},
                                              }));
    // A successful type registration may yield a positive id; the clamp turns any such success
    // into 0.
    return std::min(result, 0);
}

void SetStopWatchClockForTests(const System::IPreciseClock* clock)
{
    testClock.store(clock);
}
} // namespace Orvik::AngelScriptEngine
