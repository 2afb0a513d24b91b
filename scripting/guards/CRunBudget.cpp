#include "scripting/guards/CRunBudget.h"

#include "scripting/guards/CEngineLock.h"
#include "scripting/guards/ScriptLimits.h"

#include <time.h>

#include <algorithm>
#include <limits>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Whether a context stopped now holds no reference into memory freed since
// (a stale one would write into reused memory): it runs one frame, entered
// with no reference arguments (whose own callers may free their targets).
bool HoldsNoReference(asIScriptContext& context)
{
    if (context.GetCallstackSize() != 1 || context.IsNested())
    {
        return false;
    }
    const asIScriptFunction* function = context.GetFunction(0);
    if (function == nullptr)
    {
        return false;
    }
    for (asUINT index = 0; index < function->GetParamCount(); ++index)
    {
        asDWORD flags = 0;
        if (function->GetParam(index, nullptr, &flags) < 0 || (flags & asTM_INOUTREF) != 0)
        {
            return false;
        }
    }
    return true;
}
} // namespace

void CRunBudget::Begin(bool timed, const std::atomic<bool>* stop)
{
    m_timed = timed;
    m_lines = 0;
    m_stop = stop;
    m_callDepth = GetScriptLimits().callDepth;
    m_deadline = std::chrono::steady_clock::now() + GetScriptLimits().runTime;
    m_stringBytes = 0;
    m_outputBytes = 0;
    m_compileTokens = 0;
    m_exceeded = EExceeded::None;
    m_where.clear();
    m_turnStart = std::chrono::steady_clock::now();
    m_emptyQuarantine = false;
    m_tracksEntries = false;
    m_handOverDue = false;
}

void CRunBudget::EndBy(std::chrono::steady_clock::time_point latest)
{
    m_deadline = std::min(m_deadline, latest);
    // A run begun past its end (a destructor once the unload's time is
    // spent) stops at its first line, before it makes anything.
    if (m_timed && Now() > m_deadline)
    {
        m_lines = kLinesPerCheck - 1;
    }
}

CRunBudget::EOutput CRunBudget::ChargeOutputBytes(std::size_t bytes)
{
    if (m_outputBytes > kPrintBytesPerRun)
    {
        return EOutput::Dropped;
    }
    m_outputBytes += bytes;
    if (m_outputBytes > kPrintBytesPerRun)
    {
        return EOutput::Truncated;
    }
    return EOutput::Whole;
}

std::chrono::steady_clock::time_point CRunBudget::Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) +
                                                 std::chrono::nanoseconds(now.tv_nsec));
}

bool CRunBudget::ChargeStringBytes(std::size_t bytes)
{
    // Like its time, what a run makes is bounded only for the owner's runs:
    // a script thread's strings count only in the heap while they live.
    m_stringBytes += bytes;
    return !m_timed || m_stringBytes <= GetScriptLimits().stringBytesPerRun;
}

bool CRunBudget::ChargeActiveRunCompile(std::size_t tokens)
{
    CRunBudget* budget = OfActiveContext();
    if (budget == nullptr)
    {
        return true;
    }
    budget->m_compileTokens += tokens;
    if (budget->m_compileTokens <= kCompileTokens)
    {
        return true;
    }
    if (budget->m_exceeded == EExceeded::None)
    {
        budget->Stop(*asGetActiveContext(), EExceeded::Time);
    }
    return false;
}

std::string CRunBudget::DescribeTime(const std::string& where)
{
    return "Error: Script stopped: it ran longer than " + std::to_string(GetScriptLimits().runTime.count()) +
           " ms in " + where;
}

std::string CRunBudget::Describe() const
{
    return m_exceeded == EExceeded::None ? std::string() : "Error: Script stopped: " + DescribeReason();
}

std::string CRunBudget::DescribeReason() const
{
    const SScriptLimits& limits = GetScriptLimits();
    switch (m_exceeded)
    {
    case EExceeded::Time:
        return "it ran longer than " + std::to_string(limits.runTime.count()) + " ms in " + m_where;
    case EExceeded::Depth:
        return "its calls nested deeper than " + std::to_string(limits.callDepth) + " in " + m_where;
    case EExceeded::References:
        return "Out of memory: more than " + std::to_string(kScriptReferences) + " objects and handles in " +
               m_where;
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
    if (budget->Ended())
    {
        context->Abort();
        return;
    }
    const bool entering = budget->m_tracksEntries && context->IsEnteringFunction();
    if (entering)
    {
        budget->EnterFrame(*context);
    }
    if (budget->m_handOverAtLines && budget->m_handOver->OwnerWaits())
    {
        budget->m_handOverDue = false;
        budget->HandOverAtLine(*context);
    }
    else if (budget->m_handOverDue)
    {
        budget->HandOverWhenHoldingNone(*context);
    }
    // A frame just entered holds references into everything allocated so
    // far: nothing more may go there.
    if (budget->m_emptyQuarantine && !entering)
    {
        budget->EmptyQuarantineAtLine(*context);
    }
    if ((++budget->m_lines & (kLinesPerCheck - 1)) != 0)
    {
        return;
    }
    if (context->GetCallstackSize() > budget->m_callDepth)
    {
        budget->Stop(*context, EExceeded::Depth);
    }
    else if (budget->m_timed && Now() > budget->m_deadline)
    {
        budget->Stop(*context, EExceeded::Time);
    }
    else if (budget->m_handOverAtLines && !budget->m_handOverDue &&
             (budget->m_lines & (kLinesPerHandOverLook - 1)) == 0 && budget->m_handOver->HasWaiters() &&
             std::chrono::steady_clock::now() - budget->m_turnStart >= kLeastTurn)
    {
        budget->m_handOverDue = true;
        budget->m_dueLines = 0;
    }
    else if (budget->m_handOver != nullptr)
    {
        budget->LookAtQuarantine(*context);
    }
}

void CRunBudget::LookAtQuarantine(asIScriptContext& context)
{
    if (!m_handOver->QuarantineKeeps())
    {
        m_tracksEntries = false;
        return;
    }
    if (!m_tracksEntries)
    {
        // The frames entered before are taken as entered now: they keep
        // everything allocated until now.
        const std::uint64_t now = m_handOver->AdvanceEpoch();
        const asUINT depth = std::min<asUINT>(context.GetCallstackSize(), kEntryEpochs - 1);
        std::fill(m_entryEpochs.begin(), m_entryEpochs.begin() + depth + 1, now);
        m_tracksEntries = true;
    }
    // From now on every line looks for a moment to empty it.
    m_emptyQuarantine = true;
    m_releasedAtDepth = std::numeric_limits<asUINT>::max();
}

void CRunBudget::HandOverWhenHoldingNone(asIScriptContext& context)
{
    // While it waits, a thread that holds no reference lets the others empty
    // the quarantine; one that cannot get there in a look's lines goes anyway.
    if ((MayHandOver(context) && HoldsNoReference(context)) || ++m_dueLines > kLinesPerHandOverLook)
    {
        m_handOverDue = false;
        HandOverAtLine(context);
    }
}

void CRunBudget::EnterFrame(asIScriptContext& context)
{
    const asUINT depth = context.GetCallstackSize();
    if (m_handOver != nullptr && depth < kEntryEpochs)
    {
        m_entryEpochs[depth] = m_handOver->AdvanceEpoch();
    }
}

void CRunBudget::EmptyQuarantineAtLine(asIScriptContext& context)
{
    // Between two statements of its only frame the run holds no reference
    // into what it freed: the memory may be reused. Between two statements
    // of a deeper frame it holds references only into memory allocated
    // before that frame was entered: its outer frames took theirs earlier,
    // and it holds no temporary there.
    // A frame less deep than the last that released lets more go; the
    // run's only frame, entered without reference arguments, lets all go.
    if (!MayHandOver(context))
    {
        return;
    }
    const asUINT depth = context.GetCallstackSize();
    if (HoldsNoReference(context))
    {
        m_emptyQuarantine = false;
        m_handOver->EmptyQuarantineWhenNoneHolds();
    }
    else if (m_tracksEntries && depth < m_releasedAtDepth && depth < kEntryEpochs)
    {
        m_releasedAtDepth = depth;
        m_handOver->ReleaseQuarantineSince(m_entryEpochs[depth]);
    }
}

void CRunBudget::SetHandOver(CEngineLock* lock, bool atLines)
{
    m_handOver = lock;
    m_handOverAtLines = lock != nullptr && atLines;
    m_handOverBlockingOnly = false;
}

void CRunBudget::SetBlockingHandOver(CEngineLock* lock)
{
    m_handOver = lock;
    m_handOverAtLines = false;
    m_handOverBlockingOnly = lock != nullptr;
}

bool CRunBudget::MayHandOver(asIScriptContext& context) const
{
    return m_handOver != nullptr && !m_handOverBlockingOnly && m_handOver->Depth() == 1 &&
           !context.IsNested();
}

void CRunBudget::HandOverAtLine(asIScriptContext& context)
{
    if (!MayHandOver(context))
    {
        return;
    }
    m_deadline += m_handOver->HandOver(HoldsNoReference(context));
    m_turnStart = std::chrono::steady_clock::now();
}

CRunBudget::CBlockingCall::CBlockingCall()
{
    asIScriptContext* context = asGetActiveContext();
    CRunBudget* budget = OfActiveContext();
    if (budget != nullptr && budget->m_handOver != nullptr && budget->m_handOver->HeldHere())
    {
        m_budget = budget;
        m_holdsNone = budget->MayHandOver(*context) && HoldsNoReference(*context);
        m_depth = budget->m_handOver->ReleaseAll(m_holdsNone);
    }
}

CRunBudget::CBlockingCall::~CBlockingCall()
{
    if (m_budget != nullptr)
    {
        const auto waited = m_budget->m_handOver->Reacquire(m_depth, m_holdsNone);
        // A script thread's turns do not count; the owner's wait does.
        if (m_budget->m_handOverAtLines)
        {
            m_budget->m_deadline += waited;
        }
        m_budget->m_turnStart = std::chrono::steady_clock::now();
    }
}

void CRunBudget::StopOutOfReferences(asIScriptContext& context)
{
    if (m_exceeded == EExceeded::None)
    {
        Stop(context, EExceeded::References);
    }
}

bool CRunBudget::ActiveRunMustEnd()
{
    asIScriptContext* context = asGetActiveContext();
    CRunBudget* budget = OfActiveContext();
    if (budget == nullptr)
    {
        return false;
    }
    if (budget->Ended())
    {
        context->Abort();
        return true;
    }
    return budget->StopWhenLate(*context);
}

bool CRunBudget::ActiveRunRaised()
{
    asIScriptContext* context = asGetActiveContext();
    return context != nullptr && context->GetState() == asEXECUTION_EXCEPTION;
}

bool CRunBudget::StopWhenLate(asIScriptContext& context)
{
    if (!m_timed || std::chrono::steady_clock::now() <= m_deadline)
    {
        return false;
    }
    if (m_exceeded == EExceeded::None)
    {
        Stop(context, EExceeded::Time);
    }
    return true;
}

bool CRunBudget::EndedWithin(const asIScriptFunction& function)
{
    if (m_exceeded == EExceeded::None && m_timed && Now() > m_deadline)
    {
        m_exceeded = EExceeded::Time;
        const char* section = function.GetScriptSectionName();
        m_where = section != nullptr ? section : "_LocalScript_";
    }
    return m_exceeded == EExceeded::None;
}

bool CRunBudget::Ended() const
{
    return m_exceeded != EExceeded::None || (m_stop != nullptr && m_stop->load(std::memory_order_relaxed));
}

void CRunBudget::Stop(asIScriptContext& context, EExceeded why)
{
    m_exceeded = why;
    const char* section = nullptr;
    int column = 0;
    const int row = context.GetLineNumber(0, &column, &section);
    m_where = std::string(section != nullptr ? section : "_LocalScript_") + "(" + std::to_string(row) + ":" +
              std::to_string(column) + ")";
    context.Abort();
}
} // namespace Orvik::AngelScriptEngine
