#pragma once

#include "filters/CFrameProcessor.h"
#include "filters/CGainSettings.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/FilterPropertyItems.h"

#include "foundation/containers/TPointersValueVector.h"
#include "foundation/core/CDirty.h"
#include "math/CConstantFunction.h"

#include <atomic>

namespace Orvik::Audio::DSP::Filters
{
// A multichannel gain stage with one "Gain" parameter in dB, moved linearly
// in dB while the parameter ramps, publishing a flat frequency response as
// two output curves (linear gain and phase). At exactly unity gain without
// ramps a block is a plain stream copy.
class CGain : public CBaseCoreDSPFilter
{
public:
    explicit CGain(const CGainSettings& settings = CGainSettings());
    // The copy's gain curve keeps its value; its linear gain waits for the
    // next parameter values.
    CGain(const CGain& other);
    CGain& operator=(const CGain&) = delete;

    IFilter* Clone() const override { return new CGain(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // The gain curve takes the linear gain (flagging a change); the phase stays 0.
    void UpdateOutputData() override;
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_curves;
    }
    const Containers::IConstVector<Core::IDirty>& GetOutputCurvesDirty() const override
    {
        return m_curveFlags;
    }

    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override;
    void Prepare(const ProcessingSetup& setup) override;
    void ProcessBlock(const ProcessContext& context) override;

    // The frame engine's customisation.
    void FrameOperation(float* frame);
    void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
    void AdvanceRamp();
    void UpdateCoefficients() {}

    // The gain applied to the next sample; read by the output refresh too.
    float GetLinearGain() const { return m_linearGain.load(std::memory_order_relaxed); }

private:
    using CurveFlags =
        CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

    void BindCurves();

    CFrameProcessor<float> m_frames;
    std::atomic<float> m_linearGain{1.0f};
    float m_rampMultiplier = 1.0f;
    Math::CConstantFunction m_gainCurve{1.0};
    Math::CConstantFunction m_phaseCurve{0.0};
    double m_gainCurveValue = 1.0;
    Containers::TPointersValueVector<Math::IFunction> m_curves{2};
    CurveFlags m_curveFlags;
    CProcessInfo m_processInfo;
};
} // namespace Orvik::Audio::DSP::Filters
