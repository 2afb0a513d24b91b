#include "scripting/engine/CRunContext.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The contexts this thread's runs took as they were and have not let go of
// yet: until then (also while unpreparing releases the run's objects) they
// are in use.
thread_local std::vector<const asIScriptContext*> t_taken;

bool InUse(asIScriptContext& context)
{
    // A run is on it (also below another context), a state is pushed on it
    // (a run of the library's own is below), or a run took it.
    return context.GetState() == asEXECUTION_ACTIVE || context.IsNested() ||
           std::find(t_taken.begin(), t_taken.end(), &context) != t_taken.end();
}
} // namespace

CRunContext::CRunContext(asIScriptEngine& engine, asIScriptContext& context) : m_engine(engine)
{
    if (!InUse(context))
    {
        m_run = &context;
        t_taken.push_back(&context);
    }
    else if (asGetActiveContext() == &context && context.GetState() == asEXECUTION_ACTIVE)
    {
        m_nested = context.PushState() >= 0;
        m_run = m_nested ? &context : nullptr;
    }
    else
    {
        m_run = engine.RequestContext();
        m_pooled = m_run != nullptr;
    }
}

void CRunContext::Leave()
{
    asIScriptContext* run = m_run;
    if (run == nullptr)
    {
        return;
    }
    if (m_nested)
    {
        run->PopState();
    }
    else if (m_pooled)
    {
        m_engine.ReturnContext(run);
    }
    else
    {
        // The context lets go of the function, which must be released last
        // by its module (ReleaseLocalFunction).
        run->Unprepare();
    }
    // Only now, so that a jump out of the library while it lets go of the
    // context still finds it taken.
    Untake(this);
}

void CRunContext::Forget()
{
    Untake(this);
}

void CRunContext::Untake(void* run)
{
    auto& self = *static_cast<CRunContext*>(run);
    if (asIScriptContext* taken = std::exchange(self.m_run, nullptr);
        taken != nullptr && !self.m_nested && !self.m_pooled)
    {
        t_taken.erase(std::find(t_taken.begin(), t_taken.end(), taken));
    }
}
} // namespace Orvik::AngelScriptEngine
