#include "scripting/threads/ASThread.h"

#include "scripting/guards/CEngineRecord.h"
#include "scripting/guards/CScriptAssertionScope.h"

#include "scripting/guards/CEngineLock.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/threads/CScriptThreads.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

namespace Orvik::AngelScriptEngine
{
namespace
{
std::atomic<bool> g_failNextStart{false};
} // namespace

ASThread::ASThread(asIScriptEngine& engine, asIScriptFunction* function,
                   std::shared_ptr<CScriptThreads> registry, std::shared_ptr<CEngineLock> executionLock,
                   std::shared_ptr<CEngineRecord> record)
    : m_engine(&engine), m_function(function), m_registry(std::move(registry)),
      m_executionLock(std::move(executionLock)), m_record(std::move(record))
{
}

void ASThread::FailNextStartForTests()
{
    g_failNextStart.store(true);
}

ASThread::~ASThread()
{
    ReleaseAllReferences(nullptr);
    if (m_thread.joinable())
    {
        // The last release may come on the thread itself, which cannot join itself.
        if (m_thread.get_id() == std::this_thread::get_id())
        {
            m_thread.detach();
        }
        else
        {
            m_thread.join();
        }
    }
}

ASThread* ASThread::OfActiveContext()
{
    asIScriptContext* context = asGetActiveContext();
    return context != nullptr ? static_cast<ASThread*>(context->GetUserData(kThreadUserData)) : nullptr;
}

void ASThread::AddRef()
{
    m_gcFlag.store(false);
    m_references.fetch_add(1);
}

void ASThread::Release()
{
    m_gcFlag.store(false);
    if (m_references.fetch_sub(1) == 1)
    {
        delete this;
    }
}

void ASThread::EnumReferences(asIScriptEngine* engine)
{
    m_inbox.EnumReferences(*engine);
    m_outbox.EnumReferences(*engine);
    const std::lock_guard lock(m_lock);
    if (m_function != nullptr)
    {
        engine->GCEnumCallback(m_function);
    }
}

void ASThread::ReleaseAllReferences(asIScriptEngine*)
{
    m_outbox.Clear();
    m_inbox.Clear();
    const std::lock_guard lock(m_lock);
    if (m_function != nullptr)
    {
        m_function->Release();
        m_function = nullptr;
    }
    m_engine = nullptr;
}

bool ASThread::Run()
{
    std::unique_lock lock(m_lock);
    if (m_function == nullptr || m_running || m_engine == nullptr)
    {
        return false;
    }
    // A finished thread that nobody waited for is joined before it starts again.
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    if (m_registry == nullptr || m_executionLock == nullptr || !m_registry->Add(*this))
    {
        return false;
    }
    m_running = true;
    m_gcFlag.store(false);
    AddRef();
    m_engine->AddRef();
    try
    {
        if (g_failNextStart.exchange(false))
        {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        m_thread = std::thread(&ASThread::Body, this, m_engine);
    }
    catch (const std::system_error&)
    {
        m_running = false;
        m_engine->Release();
        lock.unlock();
        // The caller holds a reference: neither release is the last.
        m_registry->Remove(*this);
        Release();
        return false;
    }
    return true;
}

bool ASThread::IsRunning()
{
    const std::lock_guard lock(m_lock);
    return m_running;
}

void ASThread::Body(asIScriptEngine* engine)
{
    // The thread's scripts count in their engine's heap. The lock lives on
    // when the last release below frees this thread.
    const CScriptHeap::CScope heap(static_cast<CScriptHeap*>(engine->GetUserData(kHeapUserData)));
    const std::shared_ptr<CEngineLock> executionLock = m_executionLock;
    CEngineLock::TakeTurnsOnThisThread();
    {
        // Time spent waiting for the lock does not count: the budget begins after.
        const CEngineLock::CScope hold(executionLock.get());
        asIScriptContext* context = nullptr;
        {
            const std::lock_guard lock(m_lock);
            if (m_function != nullptr && !m_stop.load())
            {
                context = engine->RequestContext();
                if (context == nullptr)
                {
                    engine->WriteMessage("", 0, 0, asMSGTYPE_ERROR,
                                         "Failed to start thread: no available context");
                }
                else
                {
                    m_context = context;
                    context->Prepare(m_function);
                    context->SetUserData(this, kThreadUserData);
                    // A thread has no time limit: it ends with its function,
                    // at its engine's unload or at another bound.
                    m_budget.Begin(false, &m_stop);
                    m_budget.SetHandOver(executionLock.get(), true);
                    m_budget.Attach(*context);
                }
            }
        }
        int state = asEXECUTION_FINISHED;
        if (context != nullptr)
        {
            // An assertion of the library here only marks the engine
            // abandoned (the owner's thread does the rest) and stops the
            // engine's other threads at their next line.
            CScriptAssertionScope scope(engine);
            if (!scope.Run([&] { state = context->Execute(); }) && m_record != nullptr)
            {
                m_record->MarkAbandoned(scope.GetAssertion());
                if (m_registry != nullptr)
                {
                    m_registry->RequestStopAll();
                }
            }
        }
        // Nothing calls an abandoned engine again, not even to tidy up.
        const bool abandoned = m_record != nullptr && m_record->IsAbandoned();
        if (!abandoned && state == asEXECUTION_EXCEPTION)
        {
            LogUncaughtException(*engine, *context);
        }
        else if (!abandoned && state != asEXECUTION_FINISHED)
        {
            LogStop(*engine, *context);
        }
        {
            const std::lock_guard lock(m_lock);
            m_running = false;
            if (abandoned)
            {
                // Its engine never destroys this object, which would join
                // the thread: it ends on its own.
                m_context = nullptr;
                if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
                {
                    m_thread.detach();
                }
            }
            else if (context != nullptr)
            {
                context->SetUserData(nullptr, kThreadUserData);
                context->SetUserData(nullptr, kRunBudgetUserData);
                context->ClearLineCallback();
                context->Unprepare();
                engine->ReturnContext(context);
                m_context = nullptr;
            }
        }
        m_finished.notify_all();
        m_registry->Remove(*this);
        if (!abandoned)
        {
            engine->Release();
        }
        Release();
    }
    // The thread's own data of the library, which no engine holds.
    asThreadCleanup();
}

namespace
{
// "The script thread '<its function>'", the function at the bottom of the
// call stack the context keeps after its run.
std::string NameThread(asIScriptContext& context)
{
    const asUINT frames = context.GetCallstackSize();
    const asIScriptFunction* function = frames != 0 ? context.GetFunction(frames - 1) : nullptr;
    return std::string("The script thread '") +
           (function != nullptr ? function->GetDeclaration(true, true) : "") + "'";
}
} // namespace

void ASThread::LogUncaughtException(asIScriptEngine& engine, asIScriptContext& context)
{
    const char* section = nullptr;
    int column = 0;
    const int row = context.GetExceptionLineNumber(&column, &section);
    const std::string text = NameThread(context) + " ended on an exception: " + context.GetExceptionString();
    engine.WriteMessage(section != nullptr ? section : "", row, column, asMSGTYPE_ERROR, text.c_str());
}

void ASThread::LogStop(asIScriptEngine& engine, asIScriptContext& context)
{
    // Stopped by a bound, or asked to stop by its engine's unload (or reset),
    // which is how a thread that never returns ordinarily ends.
    const bool bound = m_budget.GetExceeded() != CRunBudget::EExceeded::None;
    const std::string text = NameThread(context) + " was stopped: " +
                             (bound ? m_budget.DescribeReason() : "its engine was unloaded");
    engine.WriteMessage("", 0, 0, bound ? asMSGTYPE_ERROR : asMSGTYPE_WARNING, text.c_str());
}

int ASThread::Wait(std::int64_t timeoutMilliseconds, const std::atomic<bool>* stop)
{
    // A waiting script thread looks at its stop flag in short slices.
    using Clock = std::chrono::steady_clock;
    constexpr auto kSlice = std::chrono::milliseconds(100);
    std::thread ended;
    {
        std::unique_lock lock(m_lock);
        if (!m_thread.joinable())
        {
            return -1;
        }
        std::optional<Clock::time_point> deadline;
        if (timeoutMilliseconds >= 0)
        {
            deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        }
        while (m_running)
        {
            const Clock::time_point now = Clock::now();
            if ((stop != nullptr && stop->load()) || (deadline && now >= *deadline))
            {
                return 0;
            }
            m_finished.wait_until(lock, deadline ? std::min(*deadline, now + kSlice) : now + kSlice);
        }
        // Another waiter joined it meanwhile.
        if (!m_thread.joinable())
        {
            return -1;
        }
        ended = std::move(m_thread);
    }
    // Joined without the lock, which a thread holding the engine's lock may want.
    ended.join();
    return 1;
}

void ASThread::RequestStop()
{
    m_stop.store(true);
    m_inbox.Interrupt();
    m_outbox.Interrupt();
}

bool ASThread::Join(std::chrono::steady_clock::time_point deadline)
{
    std::thread ended;
    bool stopped = false;
    {
        std::unique_lock lock(m_lock);
        stopped = m_finished.wait_until(lock, deadline, [this] { return !m_running; });
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        {
            if (stopped)
            {
                ended = std::move(m_thread);
            }
            else
            {
                // It holds itself and its engine until its function returns.
                m_thread.detach();
            }
        }
    }
    if (ended.joinable())
    {
        ended.join();
    }
    return stopped;
}
} // namespace Orvik::AngelScriptEngine
