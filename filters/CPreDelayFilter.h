#pragma once

#include "filters/CFrameProcessor.h"
#include "filters/CPreDelayLines.h"
#include "filters/CPreDelaySettings.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CProcessInfo.h"

#include <array>

namespace Orvik::Audio::DSP::Filters
{
// Delays every channel by the same "Pre-Delay" in milliseconds, up to the
// maximum given at construction. The delay may be fractional (linear
// interpolation) and glides to a new setting, covering 90 % of a change in
// 50 ms, so a change sweeps instead of jumping.
class CPreDelayFilter : public CBaseCoreDSPFilter
{
public:
    explicit CPreDelayFilter(const CPreDelaySettings& settings = CPreDelaySettings());
    // The copy keeps the lines and their history; its glide starts at 0 until
    // its set-up and parameter values.
    CPreDelayFilter(const CPreDelayFilter& other);
    CPreDelayFilter& operator=(const CPreDelayFilter&) = delete;

    IFilter* Clone() const override { return new CPreDelayFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    int GetTailSize() const override { return m_lines.delayInt + 1; }

    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override;
    void Prepare(const ProcessingSetup& setup) override;
    void OnReset() override;
    void ProcessBlock(const ProcessContext& context) override;

    // The frame engine's customisation.
    void FrameOperation(double* frame);
    void ProcessChannels(double* channels, int channelStride, int count);
    void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
    void AdvanceRamp();
    void UpdateCoefficients() { m_target = m_ramp[0]; }

    // The delay applied, in samples, and the one it glides to.
    double GetCurrentDelay() const { return m_current; }
    double GetTargetDelay() const { return m_target; }
    const CPreDelayLines& GetLines() const { return m_lines; }

private:
    // A block at a settled delay of exactly 0 over finite contiguous samples,
    // where no output overlaps another channel's input: each output is its
    // input as a float stream holds it and the lines only record the input,
    // what the frame engine gives. False, having done nothing else than
    // taking the block's start values, where that does not hold.
    bool ProcessUndelayed(const ProcessContext& context);

    // Ramps of up to this many variation rows are followed.
    static constexpr int kMaxRampRows = 2;

    CPreDelayLines m_lines;
    CFrameProcessor<double> m_frames;
    // The delay target in samples, then the per-sample increments of the rows.
    std::array<double, kMaxRampRows + 1> m_ramp{};
    int m_rampRows = 0;
    double m_smoothing = 0.0;
    double m_current = 0.0;
    double m_target = 0.0;
    double m_maxDelay;
    CProcessInfo m_processInfo;
};
} // namespace Orvik::Audio::DSP::Filters
