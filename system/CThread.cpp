/*
 * Runs the procedure on a new thread through a CThreadHandle and answers Wait from that handle and
 * the identity questions from the stored thread id. The handle is replaced at each Start, so Wait
 * concerns the latest thread.
 */
#include "system/CThread.h"

#include "system/ThreadFunctions.h"
#include "system/platform/ThreadHandle.h"

namespace Orvik::System
{
CThread::CThread(Procedure procedure, void* user, bool start) : m_procedure(procedure), m_user(user)
{
    if (start)
    {
        Start(-1.0f);
    }
}

CThread::~CThread()
{
    if (m_handle)
    {
        m_handle->Detach();
    }
}

bool CThread::Start(float priority)
{
    if (m_handle)
    {
        m_handle->Detach();
    }
    // Copied into locals so that the lambda does not capture this: the thread may outlive the
    // object.
    const Procedure procedure = m_procedure;
    void* const user = m_user;
    m_handle = CThreadHandle::Start(
        [procedure, user]
        {
            if (procedure)
            {
                procedure(user);
            }
        },
        ThreadPriorityLevel(priority), m_threadId);
    if (!m_handle)
    {
        // Otherwise the id of a previous thread could remain, and IsCurrentThread could still
        // answer true on it.
        m_threadId.store(0);
        return false;
    }
    return true;
}

unsigned CThread::Wait(int milliseconds)
{
    if (!m_handle)
    {
        return kWaitFailed;
    }
    switch (m_handle->Wait(milliseconds))
    {
    case EThreadWaitResult::Ended:
        return kWaitEnded;
    case EThreadWaitResult::TimedOut:
        return kWaitTimeout;
    case EThreadWaitResult::Refused:
        break;
    }
    return kWaitFailed;
}

unsigned CThread::GetThreadId() const
{
    return m_threadId.load();
}

bool CThread::IsCurrentThread() const
{
    const unsigned id = m_threadId.load();
    return id != 0 && id == CurrentThreadId();
}
} // namespace Orvik::System
