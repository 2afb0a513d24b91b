#pragma once

#include "filters/CFrameProcessor.h"

#include "dsp/CBaseCoreDSPFilter.h"

namespace Orvik::Audio::DSP::Filters
{
// Balance between left and right ("Pan", -100 % to 100 %) that keeps the
// louder side at unity: at p the gains are (1 - p) and (1 + p) over 1 + |p|.
class CSimplePan : public CBaseCoreDSPFilter
{
public:
    CSimplePan();
    CSimplePan(const CSimplePan& other) = default;
    CSimplePan& operator=(const CSimplePan&) = delete;

    IFilter* Clone() const override { return new CSimplePan(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override;

    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override;
    void Prepare(const ProcessingSetup& setup) override;
    void ProcessBlock(const ProcessContext& context) override;

    // The frame engine's customisation.
    void FrameOperation(float* frame);
    void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
    void AdvanceRamp() { m_position += m_positionStep; }
    void UpdateCoefficients();

    float GetLeftGain() const { return m_leftGain; }
    float GetRightGain() const { return m_rightGain; }

private:
    CFrameProcessor<float> m_frames;
    float m_leftGain = 1.0f;
    float m_rightGain = 1.0f;
    // -1 (left) to 1 (right).
    double m_position = 0.0;
    double m_positionStep = 0.0;
};
} // namespace Orvik::Audio::DSP::Filters
