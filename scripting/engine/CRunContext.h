#pragma once

#include "scripting/binding/AngelScript.h"
#include "scripting/guards/CScriptAssertionScope.h"

namespace Orvik::AngelScriptEngine
{
// The context one run takes when it is meant for a given context (the
// owner's). A context in use anywhere (a run is active on it, also below
// another context on this thread's stack or on another thread; a state is
// pushed on it; a run took it and has not let go of it) is never prepared
// again: the run is nested on it, its state pushed, when it is this
// thread's active context and running, and otherwise takes a context of the
// engine's pool. An idle context is taken as it is.
class CRunContext
{
public:
    CRunContext(asIScriptEngine& engine, asIScriptContext& context);
    ~CRunContext() { Leave(); }
    CRunContext(const CRunContext&) = delete;
    CRunContext& operator=(const CRunContext&) = delete;

    // The context to prepare, or null when none could be had (its state
    // could not be pushed deeper, or the pool had none).
    asIScriptContext* Get() const { return m_run; }
    // Whether the run is nested on the given context.
    bool IsNested() const { return m_nested; }
    // Lets go of the context once: pops the state, gives the pooled one
    // back, or unprepares the idle one.
    void Leave();
    // After the engine was abandoned: lets go of nothing.
    void Forget();

private:
    // Lets go of a context taken as it was (also when a jump out of the
    // library leaves the run), calling nothing.
    static void Untake(void* run);

    asIScriptEngine& m_engine;
    asIScriptContext* m_run = nullptr;
    bool m_nested = false;
    bool m_pooled = false;
    CScriptAssertionScope::CCleanup m_cleanup{Untake, this};
};
} // namespace Orvik::AngelScriptEngine
