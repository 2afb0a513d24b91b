/*
 * Gives scripts threads that talk through two message queues. CreateThread wraps a script function
 * in a counted, garbage collected thread object; its creator sends into the thread's inbox and
 * receives from its outbox, while the thread function uses the same queues the other way round
 * through the functions in namespace "Thread". Each blocking call works out a deadline, waits
 * inside a CBlockingCall scope, and may then check whether the run's time is up. The stop flag of
 * the calling script thread, if there is one, is passed into each wait so that it can end early.
 */
#include "scripting/engine/ThreadScriptAPI.h"

#include "scripting/binding/ScriptBinding.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/threads/ASThread.h"

#include <scriptany.h>

#include <algorithm>
#include <optional>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Clock = CThreadMessageQueue::Clock;

// The latest moment a wait may last to: the timeout (negative: none) and,
// on the owner's thread, the end of the run's time (a script thread's run
// has none).
std::optional<Clock::time_point> WaitDeadline(asINT64 timeoutMilliseconds)
{
    // An empty deadline means no limit. With 200 ms of the run left, a timeout of 500 is cut to
    // 200, a timeout of 100 stays, and -1 becomes 200.
    std::optional<Clock::time_point> deadline;
    if (timeoutMilliseconds >= 0)
    {
        deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    }
    const CRunBudget* budget = CRunBudget::OfActiveContext();
    if (budget != nullptr && budget->IsTimed())
    {
        deadline = deadline ? std::min(*deadline, budget->GetDeadline()) : budget->GetDeadline();
    }
    return deadline;
}

// After a wait: a run whose time is up stops; true when it did.
bool StopWhenLate()
{
    asIScriptContext* context = asGetActiveContext();
    CRunBudget* budget = CRunBudget::OfActiveContext();
    return context != nullptr && budget != nullptr && budget->StopWhenLate(*context);
}

// The stop flag of the script thread the active context runs, or null.
const std::atomic<bool>* ActiveStopFlag()
{
    const ASThread* self = ASThread::OfActiveContext();
    return self != nullptr ? &self->StopFlag() : nullptr;
}

CScriptAny* ReceiveFromQueue(CThreadMessageQueue& queue, asINT64 timeoutMilliseconds)
{
    CScriptAny* message = nullptr;
    {
        const CRunBudget::CBlockingCall blocking;
        message = queue.Pop(WaitDeadline(timeoutMilliseconds), ActiveStopFlag());
    }
    if (message == nullptr)
    {
        // Without a message the wait may have been cut by the run's own deadline rather than the
        // script's timeout; StopWhenLate tells the two apart.
        StopWhenLate();
    }
    return message;
}

void ThreadAddRef(ASThread& thread)
{
    thread.AddRef();
}
void ThreadRelease(ASThread& thread)
{
    thread.Release();
}
void ThreadSetGCFlag(ASThread& thread)
{
    thread.SetGCFlag();
}
bool ThreadGetGCFlag(ASThread& thread)
{
    return thread.GetGCFlag();
}
int ThreadGetRefCount(ASThread& thread)
{
    return thread.GetRefCount();
}
void ThreadEnumReferences(asIScriptEngine* engine, ASThread& thread)
{
    thread.EnumReferences(engine);
}
void ThreadReleaseReferences(asIScriptEngine* engine, ASThread& thread)
{
    thread.ReleaseAllReferences(engine);
}
bool ThreadRun(ASThread& thread)
{
    return thread.Run();
}
bool ThreadIsRunning(ASThread& thread)
{
    return thread.IsRunning();
}
// Waits for room while the queue is full: on the owner's thread to the end
// of the run's time, on a script thread as long as it takes.
void SendToQueue(CThreadMessageQueue& queue, const CScriptAny* message)
{
    if (message == nullptr)
    {
        return;
    }
    asIScriptContext* context = asGetActiveContext();
    // The queue gets a copy made before the blocking scope, not the caller's own message.
    const CThreadMessageQueue::SMessage copy = CThreadMessageQueue::Copy(*context->GetEngine(), *message);
    const std::atomic<bool>* stop = ActiveStopFlag();
    bool sent = false;
    {
        const CRunBudget::CBlockingCall blocking;
        // The -1 sets no timeout of its own, leaving the run's end and the stop flag as the only
        // limits.
        sent = queue.Push(copy, WaitDeadline(-1), stop);
    }
    if (sent)
    {
        return;
    }
    // A successful push keeps the copy's reference for the receiver; a failed one leaves it here
    // to be given back.
    copy.message->Release();
    // A stopped thread ends at its next line.
    if (!StopWhenLate() && (stop == nullptr || !stop->load()))
    {
        context->SetException("Message queue is full");
    }
}

// Keeps a thread whose queue or end a call waits for alive while the
// execution lock is let go: the script may drop its last handle meanwhile.
class CThreadHold
{
public:
    explicit CThreadHold(ASThread& thread) : m_thread(thread) { m_thread.AddRef(); }
    ~CThreadHold() { m_thread.Release(); }
    CThreadHold(const CThreadHold&) = delete;
    CThreadHold& operator=(const CThreadHold&) = delete;

private:
    ASThread& m_thread;
};

void ThreadSend(CScriptAny* message, ASThread& thread)
{
    // Declared first, so the thread is released only after SendToQueue has left its blocking
    // scope.
    const CThreadHold hold(thread);
    SendToQueue(thread.Inbox(), message);
}
CScriptAny* ThreadReceive(asINT64 timeout, ASThread& thread)
{
    const CThreadHold hold(thread);
    return ReceiveFromQueue(thread.Outbox(), timeout);
}
CScriptAny* ThreadReceiveForever(ASThread& thread)
{
    return ThreadReceive(-1, thread);
}
int ThreadWait(asINT64 timeout, ASThread& thread)
{
    const CThreadHold hold(thread);
    const std::optional<Clock::time_point> deadline = WaitDeadline(timeout);
    // Wait takes milliseconds, with -1 for no limit. A deadline already 3 ms past would give -3,
    // so it is raised to 0 and cannot pass for a negative timeout; the cast drops fractions, so
    // 0.9 ms left also gives 0.
    const asINT64 limited =
        deadline
            ? std::max<asINT64>(
                  0, std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count())
            : -1;
    int result = 0;
    {
        const CRunBudget::CBlockingCall blocking;
        result = thread.Wait(limited, ActiveStopFlag());
    }
    if (result == 0)
    {
        StopWhenLate();
    }
    return result;
}

// Finds the thread through the active context, so the same global function serves each script
// thread. Elsewhere it gives null, and its callers then do nothing more.
ASThread* CurrentThreadOrRaise()
{
    ASThread* thread = ASThread::OfActiveContext();
    if (thread == nullptr)
    {
        if (asIScriptContext* context = asGetActiveContext())
        {
            context->SetException("Cannot call global thread messaging in the main thread");
        }
    }
    return thread;
}

CScriptAny* GlobalReceive(asINT64 timeout)
{
    ASThread* thread = CurrentThreadOrRaise();
    return thread != nullptr ? ReceiveFromQueue(thread->Inbox(), timeout) : nullptr;
}

CScriptAny* GlobalReceiveForever()
{
    return GlobalReceive(-1);
}

void GlobalSend(CScriptAny* message)
{
    if (ASThread* thread = CurrentThreadOrRaise())
    {
        SendToQueue(thread->Outbox(), message);
    }
}

ASThread* CreateThread(asIScriptFunction* function)
{
    asIScriptContext* context = asGetActiveContext();
    if (context == nullptr)
    {
        // The handle argument arrives with a reference this function owns, so leaving early has to
        // give it back.
        if (function != nullptr)
        {
            function->Release();
        }
        return nullptr;
    }
    asIScriptEngine* engine = context->GetEngine();
    // The use lasts to the end of the function, so the wrapper stays attached while the thread is
    // built from it; with no wrapper the thread gets null in its place.
    const CEngineRecord::CUse use(CEngineRecord::Of(engine));
    const CASEngine* owner = use.Wrapper();
    auto* thread = new ASThread(*engine, function, owner != nullptr ? owner->GetScriptThreads() : nullptr,
                                owner != nullptr ? owner->GetExecutionLock() : nullptr,
                                owner != nullptr ? owner->GetRecord() : nullptr);
    // The collector must be told of each new object of an asOBJ_GC type, or a cycle, such as a
    // thread function whose bound object holds the Thread handle, would never be found.
    engine->NotifyGarbageCollectorOfNewObject(thread, engine->GetTypeInfoByName("Thread"));
    return thread;
}
} // namespace

int RegisterThreadScriptAPI(asIScriptEngine& engine)
{
    // Codes are folded with min, so a negative one survives later successes: 12, -13 and 5 give
    // -13. The funcdef comes first because CreateThread's declaration names it.
    int result = engine.RegisterFuncdef("void ThreadFunction()");
    // asOBJ_GC obliges the type to offer the five collector behaviours registered below, besides
    // the two for counting.
    result = std::min(result, engine.RegisterObjectType("Thread", 0, asOBJ_REF | asOBJ_GC));
    for (const auto& [behaviour, function] : {
             std::pair{asBEHAVE_ADDREF, SScriptFunction{"void f()", ORVIK_SCRIPT_OBJ_LAST(ThreadAddRef)}},
             std::pair{asBEHAVE_RELEASE, SScriptFunction{"void f()", ORVIK_SCRIPT_OBJ_LAST(ThreadRelease)}},
             std::pair{asBEHAVE_SETGCFLAG,
                       SScriptFunction{"void f()", ORVIK_SCRIPT_OBJ_LAST(ThreadSetGCFlag)}},
             std::pair{asBEHAVE_GETGCFLAG,
                       SScriptFunction{"bool f()", ORVIK_SCRIPT_OBJ_LAST(ThreadGetGCFlag)}},
             std::pair{asBEHAVE_GETREFCOUNT,
                       SScriptFunction{"int f()", ORVIK_SCRIPT_OBJ_LAST(ThreadGetRefCount)}},
             std::pair{asBEHAVE_ENUMREFS,
                       SScriptFunction{"void f(int&in)", ORVIK_SCRIPT_OBJ_LAST(ThreadEnumReferences)}},
             std::pair{asBEHAVE_RELEASEREFS,
                       SScriptFunction{"void f(int&in)", ORVIK_SCRIPT_OBJ_LAST(ThreadReleaseReferences)}},
         })
    {
        result = std::min(result, RegisterBehaviour(engine, "Thread", behaviour, function));
    }
    result = std::min(
        result,
        RegisterMethods(engine, "Thread",
                        {
                            {"bool run()", ORVIK_SCRIPT_OBJ_LAST(ThreadRun)},
                            {"bool isRunning()", ORVIK_SCRIPT_OBJ_LAST(ThreadIsRunning)},
                            {"void send(any &in)", ORVIK_SCRIPT_OBJ_LAST(ThreadSend)},
                            {"any@ receiveForever()", ORVIK_SCRIPT_OBJ_LAST(ThreadReceiveForever)},
                            {"any@ receive(int64 timeout = -1)", ORVIK_SCRIPT_OBJ_LAST(ThreadReceive)},
                            {"int wait(int64 timeout = -1)", ORVIK_SCRIPT_OBJ_LAST(ThreadWait)},
                        }));
    const char* previous = engine.GetDefaultNamespace();
    const std::string saved = previous != nullptr ? previous : "";
    // The type itself was registered before this switch, so it lies in the saved namespace and
    // only the functions lie in "Thread".
    engine.SetDefaultNamespace("Thread");
    result = std::min(
        result,
        RegisterGlobalFunctions(
            engine, {
                        {"any@ Receive(int64 timeout = -1)", ORVIK_SCRIPT_FUNCTION(GlobalReceive)},
                        {"any@ ReceiveForever()", ORVIK_SCRIPT_FUNCTION(GlobalReceiveForever)},
                        {"void Send(any &in)", ORVIK_SCRIPT_FUNCTION(GlobalSend)},
                        {"Thread@ CreateThread(ThreadFunction @func)", ORVIK_SCRIPT_FUNCTION(CreateThread)},
                    }));
    engine.SetDefaultNamespace(saved.c_str());
    // Successes may be positive ids, which are brought down to 0.
    return std::min(result, 0);
}
} // namespace Orvik::AngelScriptEngine
