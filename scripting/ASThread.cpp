/*
 * Runs one script function on its own std::thread, with a context requested from the engine. Run
 * registers the object and takes a reference to it and to the engine; Body executes the function,
 * clears m_running and wakes the waiters, and Finish gives back the registration and both
 * references. Wait and Stop, called from other threads, block until m_running is false and then
 * join. m_lock guards the function, the engine pointer, the context and m_running, but is not held
 * while the script executes.
 */
#include "scripting/ASThread.h"

#include "scripting/CScriptThreads.h"
#include "scripting/ScriptMemory.h"

namespace Orvik::AngelScriptEngine
{
ASThread::ASThread(asIScriptEngine& engine, asIScriptFunction* function, CScriptThreads* registry)
    : m_engine(&engine), m_function(function), m_registry(registry)
{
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
    // Null on a thread with no active context, and for a context that Body did not tag with its
    // user data.
    asIScriptContext* context = asGetActiveContext();
    return context != nullptr ? static_cast<ASThread*>(context->GetUserData(kThreadUserData)) : nullptr;
}

void ASThread::AddRef()
{
    // The garbage collector sets this flag and later tests it; clearing it on each count change
    // tells the collector that the object was touched meanwhile.
    m_gcFlag.store(false);
    m_references.fetch_add(1);
}

void ASThread::Release()
{
    m_gcFlag.store(false);
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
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
    // A null engine makes a later Run return false. A running Body is unaffected, as it was handed
    // its own engine pointer.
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
        // Joining under m_lock cannot deadlock: m_running is already false, so the old Body is
        // past its last locked block.
        m_thread.join();
    }
    if (m_registry == nullptr || !m_registry->Add(*this))
    {
        return false;
    }
    // Set before the thread exists, so a Wait or IsRunning right after Run already sees it
    // running.
    m_running = true;
    m_gcFlag.store(false);
    AddRef();
    m_engine->AddRef();
    m_thread = std::thread(&ASThread::Body, this, m_engine);
    return true;
}

bool ASThread::IsRunning()
{
    const std::lock_guard lock(m_lock);
    return m_running;
}

void ASThread::Body(asIScriptEngine* engine)
{
    // The thread's scripts count in their engine's heap.
    const CScriptHeap::CScope heap(static_cast<CScriptHeap*>(engine->GetUserData(kHeapUserData)));
    asIScriptContext* context = nullptr;
    {
        const std::lock_guard lock(m_lock);
        // A stop requested before this point skips the script, yet the cleanup below still runs.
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
                m_budget.Begin(false, &m_stop);
                m_budget.Attach(*context);
            }
        }
    }
    if (context != nullptr)
    {
        context->Execute();
    }
    {
        const std::lock_guard lock(m_lock);
        m_running = false;
        if (context != nullptr)
        {
            // The context goes back for reuse, so everything pointing at this object is removed
            // first; otherwise OfActiveContext could return this thread during another run.
            context->SetUserData(nullptr, kThreadUserData);
            context->SetUserData(nullptr, kRunBudgetUserData);
            context->ClearLineCallback();
            context->Unprepare();
            engine->ReturnContext(context);
            m_context = nullptr;
        }
    }
    m_finished.notify_all();
    Finish(*engine);
}

void ASThread::Finish(asIScriptEngine& engine)
{
    m_registry->Remove(*this);
    engine.Release();
    // May delete this object, so the registry member is used before it and no member after it.
    Release();
    asThreadCleanup();
}

// Returns -1 when there is no thread to join, 0 on timeout and 1 once joined. A timeout of 0 only
// polls, a negative one waits without limit, and a second Wait after a 1 gives -1.
int ASThread::Wait(std::int64_t timeoutMilliseconds)
{
    std::unique_lock lock(m_lock);
    if (!m_thread.joinable())
    {
        return -1;
    }
    const auto done = [this] { return !m_running; };
    if (timeoutMilliseconds < 0)
    {
        m_finished.wait(lock, done);
    }
    else if (!m_finished.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), done))
    {
        return 0;
    }
    m_thread.join();
    return 1;
}

void ASThread::Stop()
{
    // The flag and the interrupts come before the wait, since a script blocked on a queue would
    // otherwise keep m_running true.
    m_stop.store(true);
    m_inbox.Interrupt();
    m_outbox.Interrupt();
    std::unique_lock lock(m_lock);
    m_finished.wait(lock, [this] { return !m_running; });
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
    {
        m_thread.join();
    }
}
} // namespace Orvik::AngelScriptEngine
