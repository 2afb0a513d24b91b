/*
 * Turns the tail stage into a pool task: a start launches it, the next wait joins it, and
 * m_started pairs the two. Without a task the command runs inline at the start.
 */
#include "filters/convolution/CBgFFTConvolver.h"

namespace Orvik::Audio::DSP::Filters
{
CBgFFTConvolver::CBgFFTConvolver(System::CWorkerThreadsPool& pool)
    : m_pool(pool), m_command(this, &CBgFFTConvolver::DoBackgroundProcessing),
      m_task(pool.AddWaitableTask(&m_command, false))
{
}

CBgFFTConvolver::~CBgFFTConvolver()
{
    // Removing the task waits for a run in progress.
    m_task.reset();
}

std::unique_ptr<fftconvolver::TwoStageFFTConvolver> CBgFFTConvolver::NewLevel() const
{
    return std::make_unique<CBgFFTConvolver>(m_pool);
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
    // m_started is false before the first start and after an inline run, so there is nothing to
    // join.
    if (m_task && m_started)
    {
        if (m_task->RunIfPending())
        {
            s_lateStages.fetch_add(1, std::memory_order_relaxed);
        }
        m_task->Wait();
        m_started = false;
    }
}
} // namespace Orvik::Audio::DSP::Filters
