/*
 * Bounds one script run by time, call depth and string bytes. Begin resets the counts for a run,
 * and Attach makes AngelScript call OnLine on the context as script lines execute. OnLine and
 * StopWhenLate end a run through Stop, which notes the reason and the place that Describe later
 * turns into text.
 */
#include "scripting/CRunBudget.h"

#include "scripting/ScriptLimits.h"

namespace Orvik::AngelScriptEngine
{
void CRunBudget::Begin(bool timed, const std::atomic<bool>* stop)
{
    m_timed = timed;
    m_stop = stop;
    m_callDepth = GetScriptLimits().callDepth;
    m_deadline = std::chrono::steady_clock::now() + GetScriptLimits().runTime;
    m_calls = 0;
    m_stringBytes = 0;
    m_exceeded = EExceeded::None;
    m_where.clear();
}

// The bytes stay counted when the answer is false, so a refused charge still weighs on later ones.
bool CRunBudget::ChargeStringBytes(std::size_t bytes)
{
    m_stringBytes += bytes;
    return m_stringBytes <= GetScriptLimits().stringBytesPerRun;
}

std::string CRunBudget::Describe() const
{
    const SScriptLimits& limits = GetScriptLimits();
    switch (m_exceeded)
    {
    case EExceeded::Time:
        return "Error: Script stopped: it ran longer than " + std::to_string(limits.runTime.count()) +
               " ms in " + m_where;
    case EExceeded::Depth:
        return "Error: Script stopped: its calls nested deeper than " + std::to_string(limits.callDepth) +
               " in " + m_where;
    // Also the case of a run ended by the stop flag alone: OnLine records no reason for it, so the
    // text is empty.
    case EExceeded::None:
        break;
    }
    return {};
}

void CRunBudget::Attach(asIScriptContext& context)
{
    context.SetUserData(this, kRunBudgetUserData);
    context.SetLineCallback(asFUNCTION(OnLine), this, asCALL_CDECL);
}

CRunBudget* CRunBudget::OfActiveContext()
{
    asIScriptContext* context = asGetActiveContext();
    return context != nullptr ? static_cast<CRunBudget*>(context->GetUserData(kRunBudgetUserData)) : nullptr;
}

void CRunBudget::OnLine(asIScriptContext* context, CRunBudget* budget)
{
    // Aborts again at later lines, so that a run whose nested call was stopped ends as well.
    if (budget->m_exceeded != EExceeded::None ||
        (budget->m_stop != nullptr && budget->m_stop->load(std::memory_order_relaxed)))
    {
        context->Abort();
    }
    else if (context->GetCallstackSize() > budget->m_callDepth)
    {
        budget->Stop(*context, EExceeded::Depth);
    }
    else if (budget->m_timed && ++budget->m_calls % kCallsPerClockRead == 0 &&
             std::chrono::steady_clock::now() > budget->m_deadline)
    {
        // The clock is read only at every kCallsPerClockRead-th callback, so this stop can come
        // some lines late.
        budget->Stop(*context, EExceeded::Time);
    }
}

bool CRunBudget::StopWhenLate(asIScriptContext& context)
{
    if (!m_timed || std::chrono::steady_clock::now() <= m_deadline)
    {
        return false;
    }
    // Keeps the reason and place of the first stop.
    if (m_exceeded == EExceeded::None)
    {
        Stop(context, EExceeded::Time);
    }
    return true;
}

void CRunBudget::Stop(asIScriptContext& context, EExceeded why)
{
    m_exceeded = why;
    const char* section = nullptr;
    int column = 0;
    // Level 0 is the innermost function; its position is read before the abort.
    const int row = context.GetLineNumber(0, &column, &section);
    m_where = std::string(section != nullptr ? section : "_LocalScript_") + "(" + std::to_string(row) + ":" +
              std::to_string(column) + ")";
    context.Abort();
}
} // namespace Orvik::AngelScriptEngine
