#pragma once

#include "filters/CFrameProcessor.h"

#include "dsp/CBaseCoreDSPFilter.h"

#include <array>

namespace Orvik::Audio::DSP::Filters
{
// Chooses what feeds a stereo pair: the pair as it is (0), the left input on
// both sides (-100), the right input on both sides (100), or a mix in
// between ("Chan. Select", ramped per sample).
class CStereoChannelSelect : public CBaseCoreDSPFilter
{
public:
    CStereoChannelSelect();
    CStereoChannelSelect(const CStereoChannelSelect& other) = default;
    CStereoChannelSelect& operator=(const CStereoChannelSelect&) = delete;

    IFilter* Clone() const override { return new CStereoChannelSelect(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override;

    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override;
    void Prepare(const ProcessingSetup& setup) override;
    void ProcessBlock(const ProcessContext& context) override;

    // The frame engine's customisation.
    void FrameOperation(float* frame);
    void ProcessChannels(float* channels, int channelStride, int count);
    void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
    void AdvanceRamp();
    void UpdateCoefficients() { UpdateGains(m_ramp[0]); }

    // Left-from-left, left-from-right, right-from-right, right-from-left.
    const std::array<float, 4>& GetGains() const { return m_gains; }

private:
    // Ramps of up to this many variation rows are followed.
    static constexpr int kMaxRampRows = 2;

    void UpdateGains(double selection);

    CFrameProcessor<float> m_frames;
    std::array<float, 4> m_gains{1.0f, 0.0f, 1.0f, 0.0f};
    // The selection from -1 to 1, then the per-sample increments of the rows.
    std::array<double, kMaxRampRows + 1> m_ramp{};
    int m_rampRows = 0;
};
} // namespace Orvik::Audio::DSP::Filters
