#pragma once

#include "filters/CFrameProcessor.h"

#include "dsp/CBaseCoreDSPFilter.h"

namespace Orvik::Audio::DSP::Filters
{
// Stereo width from mono (0 %) to the input's own image (100 %): each side
// subtracts a share of the other side and is normalised by 1 / (1 + share).
class CStereoSpread : public CBaseCoreDSPFilter
{
public:
    CStereoSpread();
    CStereoSpread(const CStereoSpread& other) = default;
    CStereoSpread& operator=(const CStereoSpread&) = delete;

    IFilter* Clone() const override { return new CStereoSpread(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override;
    // Takes "Spread" when flagged, whatever the sample rate.
    void SetInputProperties(const IConstFilterProperties& properties) override;

    void Prepare(const ProcessingSetup& setup) override;
    void ProcessBlock(const ProcessContext& context) override;

    // The frame engine's customisation.
    void FrameOperation(double* frame);
    void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
    void AdvanceRamp() { m_spread += m_spreadStep; }
    void UpdateCoefficients();

    // -1 at 0 % (mono) to 0 at 100 % (unchanged).
    double GetSpreadCoefficient() const { return m_spread; }

private:
    CFrameProcessor<double> m_frames;
    double m_spread = 0.0;
    double m_spreadStep = 0.0;
    double m_normaliser = 1.0;
};
} // namespace Orvik::Audio::DSP::Filters
