#pragma once

#include "filters/convolution/TwoStageFFTConvolver.h"
#include "foundation/core/TCommand.h"
#include "system/CWorkerThreadsPool.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Orvik::Audio::DSP::Filters
{
// The two-stage convolver whose last tail stage, and its middle level's,
// runs as a waitable task of a worker pool: started at a tail block
// boundary, waited for at the next one, where the owner runs it itself when
// no pool thread has taken it yet (a late stage, counted).
class CBgFFTConvolver : public fftconvolver::TwoStageFFTConvolver
{
public:
    explicit CBgFFTConvolver(System::CWorkerThreadsPool& pool = System::CWorkerThreadsPool::GetInstance());
    // Waits for a background run in progress before the buffers go.
    ~CBgFFTConvolver() override;

    // The stages of all instances the owner had to run itself, so far.
    static std::uint64_t GetLateStageCount() { return s_lateStages.load(std::memory_order_relaxed); }

protected:
    std::unique_ptr<fftconvolver::TwoStageFFTConvolver> NewLevel() const override;
    void StartBackgroundProcessing() override;
    void WaitForBackgroundProcessing() override;

private:
    static inline std::atomic<std::uint64_t> s_lateStages{0};

    System::CWorkerThreadsPool& m_pool;
    Core::TCommand<CBgFFTConvolver> m_command;
    std::unique_ptr<System::IWaitablePoolWorkerTask> m_task;
    bool m_started = false;
};
} // namespace Orvik::Audio::DSP::Filters
