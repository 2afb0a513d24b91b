#pragma once

#include "filters/convolution/TwoStageFFTConvolver.h"
#include "foundation/core/TCommand.h"
#include "system/CWorkerThreadsPool.h"

#include <memory>

namespace Orvik::Audio::DSP::Filters
{
// The two-stage convolver whose last tail stage runs as a waitable task of a
// worker pool: started at a tail block boundary, waited for at the next one,
// where the owner runs it itself when no pool thread has taken it yet.
class CBgFFTConvolver : public fftconvolver::TwoStageFFTConvolver
{
public:
    explicit CBgFFTConvolver(System::CWorkerThreadsPool& pool = System::CWorkerThreadsPool::GetInstance());
    // Waits for a background run in progress before the buffers go.
    ~CBgFFTConvolver() override;

protected:
    void StartBackgroundProcessing() override;
    void WaitForBackgroundProcessing() override;

private:
    Core::TCommand<CBgFFTConvolver> m_command;
    std::unique_ptr<System::IWaitablePoolWorkerTask> m_task;
    bool m_started = false;
};
} // namespace Orvik::Audio::DSP::Filters
