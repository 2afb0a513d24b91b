#include "filters/convolution/CBgFFTConvolver.h"

namespace Orvik::Audio::DSP::Filters
{
CBgFFTConvolver::CBgFFTConvolver(System::CWorkerThreadsPool& pool)
    : m_command(this, &CBgFFTConvolver::DoBackgroundProcessing),
      m_task(pool.AddWaitableTask(&m_command, false))
{
}

CBgFFTConvolver::~CBgFFTConvolver()
{
    // Removing the task waits for a run in progress.
    m_task.reset();
}

void CBgFFTConvolver::StartBackgroundProcessing()
{
    if (m_task)
    {
        m_task->Start();
        m_started = true;
    }
    else
    {
        m_command.Execute();
    }
}

void CBgFFTConvolver::WaitForBackgroundProcessing()
{
    if (m_task && m_started)
    {
        m_task->RunIfPending();
        m_task->Wait();
        m_started = false;
    }
}
} // namespace Orvik::Audio::DSP::Filters
