#include "skin/parser/skinmodel/CWorkerSkinModel.h"

namespace Orvik::AppEngine
{
CWorkerSkinModel::CWorkerSkinModel()
    : m_timers(m_loop), m_invoker(m_loop), m_model(&m_timers, &m_invoker, nullptr, nullptr),
      m_enableCommand(this, &CWorkerSkinModel::Enable), m_disableCommand(this, &CWorkerSkinModel::Disable)
{
    // A GUI thread may wait for the loop in a synchronous call: a window
    // opened on the loop would hang both.
    m_model.SetUserInterfaceAllowed(false);
}

CWorkerSkinModel::~CWorkerSkinModel()
{
    m_loop.Stop();
    m_loop.Clear();
}

void CWorkerSkinModel::SetHostLog(Core::IMessageLog& log, System::IThreadInvoker& thread)
{
    m_hostLog = std::make_unique<CPostedMessageLog>(log, thread);
    m_model.SetActionLog(m_hostLog.get());
}

void CWorkerSkinModel::PostEnable()
{
    m_loop.InvokeAsync(&m_enableCommand, false);
}

void CWorkerSkinModel::Disconnect()
{
    // A loop that does not run refuses the call; no other thread reaches the
    // model then, so it is disabled here.
    if (!m_loop.InvokeSync(&m_disableCommand, false))
    {
        Disable();
    }
    // A disconnected worker runs nothing more: its thread ends now and its
    // place in the skin's bound goes back, though the worker itself may be
    // deleted later. On the loop's own thread the thread ends after the
    // running command, and the place goes back with the worker.
    if (!m_loop.IsCurrentThread())
    {
        m_loop.Stop();
        m_invoker.SetThreadEnded();
        m_reservation.Give();
    }
}

bool CWorkerSkinModel::CModelInvoker::InvokeSync(Core::ICommand* command, bool deleteAfter)
{
    if (!m_threadEnded.load())
    {
        return m_loop.InvokeSync(command, deleteAfter);
    }
    command->Execute();
    if (deleteAfter)
    {
        delete command;
    }
    return true;
}

void CWorkerSkinModel::Enable()
{
    m_timers.Release();
    m_model.SetEnabled(true);
}

std::size_t CWorkerSkinModel::GetHeldTimerCount()
{
    return m_timers.HeldCount();
}

std::size_t CWorkerSkinModel::CHeldTimerProvider::HeldCount()
{
    std::lock_guard lock(m_mutex);
    return m_held.size();
}

bool CWorkerSkinModel::CHeldTimerProvider::StartTimer(int intervalMs, Core::ICommand* command)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_released)
        {
            if (command == nullptr)
            {
                return false;
            }
            for (CHeld& held : m_held)
            {
                if (held.command == command)
                {
                    held.intervalMs = intervalMs;
                    return true;
                }
            }
            m_held.push_back({intervalMs, command});
            return true;
        }
    }
    return m_provider.StartTimer(intervalMs, command);
}

void CWorkerSkinModel::CHeldTimerProvider::StopTimer(Core::ICommand* command, bool deleteCommand)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_released)
        {
            std::erase_if(m_held, [command](const CHeld& held) { return held.command == command; });
            if (deleteCommand)
            {
                delete command;
            }
            return;
        }
    }
    m_provider.StopTimer(command, deleteCommand);
}

void CWorkerSkinModel::CHeldTimerProvider::Release()
{
    // Under the lock, so that a stop from another thread cannot slip in
    // between the release and the start.
    std::lock_guard lock(m_mutex);
    m_released = true;
    for (const CHeld& timer : m_held)
    {
        m_provider.StartTimer(timer.intervalMs, timer.command);
    }
    m_held.clear();
}

void CWorkerSkinModel::Disable()
{
    m_model.SetEnabled(false);
}
} // namespace Orvik::AppEngine
