#pragma once

#include "filters/CFrameProcessor.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CProcessInfo.h"

namespace Orvik::Audio::DSP::Filters
{
// A volume control with a squared taper: "Level" l % gives the gain
// (l / 100)^2 on every channel. A ramp moves the level linearly, so the
// gain follows a quadratic curve within the block.
class CLevel : public CBaseCoreDSPFilter
{
public:
    // Works on 1 to channels channels.
    explicit CLevel(int channels);
    CLevel(const CLevel& other) = default;
    CLevel& operator=(const CLevel&) = delete;

    IFilter* Clone() const override { return new CLevel(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // Takes "Level" from every snapshot, whatever the sample rate.
    void SetInputProperties(const IConstFilterProperties& properties) override;

    void Prepare(const ProcessingSetup& setup) override;
    void ProcessBlock(const ProcessContext& context) override;

    // The frame engine's customisation.
    void FrameOperation(double* frame);
    void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
    void AdvanceRamp() { m_level += m_levelStep; }
    void UpdateCoefficients() { m_gain = m_level * m_level; }

    double GetGain() const { return m_gain; }

private:
    CFrameProcessor<double> m_frames;
    CProcessInfo m_processInfo;
    // The level fraction, 0 to 1.
    double m_level = 1.0;
    double m_levelStep = 0.0;
    double m_gain = 1.0;
};
} // namespace Orvik::Audio::DSP::Filters
