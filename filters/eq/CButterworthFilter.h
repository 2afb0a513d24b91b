#pragma once

#include "filters/CFrameProcessor.h"
#include "filters/eq/ButterworthFilterProc.h"
#include "filters/functions/CFilterCascadeGainResponse.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CProcessInfo.h"

#include "foundation/containers/ValueVector.h"
#include "foundation/core/CDirty.h"
#include "foundation/core/WrappedPtr.h"
#include "math/CFunctionsComposition.h"

#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// A Butterworth low-pass or high-pass filter with a "Frequency" and a
// "Slope" of 0 to N (the order, 6 dB per octave each). It runs sample by
// sample in double so that ramps of either parameter re-design the filter at
// every sample; a fractional order cross-fades the section being added or
// removed. Slope 0 passes the signal. Publishes the linear magnitude
// response and its dB form as two curves.
class CButterworthFilter : public CBaseCoreDSPFilter
{
public:
    enum class Kind
    {
        LowPass,
        HighPass
    };

    CButterworthFilter(const CButterworthFilter& other);
    CButterworthFilter& operator=(const CButterworthFilter&) = delete;

    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // Copies the current design into the response function; both curves are
    // flagged when it changed.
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
    void OnReset() override;
    void OnSkippedSilence(int samples) override;
    void ProcessBlock(const ProcessContext& context) override;

    // The frame engine's customisation.
    void FrameOperation(double* frame) { m_algorithm.ProcessFrame(frame); }
    void ProcessChannels(double* channels, int channelStride, int count)
    {
        m_algorithm.ProcessChannels(channels, channelStride, count);
    }
    void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
    void AdvanceRamp();
    // Re-designs from the current ramp point.
    void UpdateCoefficients();

    const Algorithm::ButterworthFilterProc<double>& GetAlgorithm() const { return m_algorithm; }

    // A block without ramp and without a change at its end that the owner
    // runs through GetSettledAlgorithm's ProcessChannels, as the filter's own
    // ProcessBlock would: the filter takes the block's start values. False,
    // with nothing done, for any other block.
    bool TakeSettledBlock(const ProcessContext& context);
    Algorithm::ButterworthFilterProc<double>& GetSettledAlgorithm() { return m_algorithm; }

protected:
    CButterworthFilter(Kind kind, int channels, int maxOrder, double defaultFrequency);

private:
    using CurveFlags =
        CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;
    struct RampPoint
    {
        double angle = 0.0;
        double order = 0.0;
    };

    void BindCurves();

    Kind m_kind;
    CFrameProcessor<double> m_frames;
    Algorithm::ButterworthFilterProc<double> m_algorithm;
    double m_twoPiOverRate = 0.0;
    int m_maxOrder;
    // Point 0 holds the current values, point j > 0 the step of ramp level j.
    std::vector<RampPoint> m_points;
    int m_rampLevels = 0;
    Functions::CFilterCascadeGainResponse m_response;
    Math::CFunctionsComposition m_responseDecibels{2, false};
    bool m_curvesChanged = false;
    CurveFlags m_curveFlags;
    Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>> m_curves;
    CProcessInfo m_processInfo;
};
} // namespace Orvik::Audio::DSP::Filters
