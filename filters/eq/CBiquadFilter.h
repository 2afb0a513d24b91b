#pragma once

#include "filters/CFrameProcessor.h"
#include "filters/eq/BiquadFiltersCascadeProc.h"
#include "filters/eq/BiquadState.h"
#include "filters/functions/CBiquadGain.h"
#include "filters/functions/CBiquadPhaseShift.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CProcessInfo.h"

#include "foundation/containers/ValueVector.h"
#include "foundation/core/CDirty.h"
#include "foundation/core/WrappedPtr.h"
#include "math/CFunctionsComposition.h"

#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// The base of the equalizer bands built on one second-order section: one
// coefficient set for all channels, one state per channel, processing in
// double, whole chunks of frames at a time, or sample by sample with a
// re-design at every sample of a ramp. The bands turn their parameters into
// a ramp point and a point into coefficients.
// Publishes the linear magnitude, its dB form and the phase as three curves.
// Silent until the first design.
class CBiquadFilter : public CBaseCoreDSPFilter
{
public:
    // The designed quantities: the angle and the width advance additively
    // during a ramp, the amplitude multiplicatively (so gains move linearly
    // in dB).
    struct RampPoint
    {
        double angle = 0.0;
        double width = 0.0;
        double amplitude = 1.0;
    };

    CBiquadFilter(const CBiquadFilter& other);
    CBiquadFilter& operator=(const CBiquadFilter&) = delete;

    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // Copies the coefficients into the response functions and flags the
    // curves whose function changed.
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
    void FrameOperation(double* frame);
    void ProcessChannels(double* channels, int channelStride, int count);
    void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
    void AdvanceRamp();
    // Designs from the current ramp point.
    void UpdateCoefficients();

    const Algorithm::BiquadSection<double>& GetCoefficients() const { return m_coefficients; }

    // One channel's recursion state.
    using State = Algorithm::BiquadState;
    // A block without ramp that the owner runs through section with the
    // states of GetStates, as ProcessChannels would: the filter takes the
    // block's start values, gives the section they design and takes the end
    // values. False, with nothing done, for a block that ramps.
    bool TakeSettledBlock(const ProcessContext& context, Algorithm::BiquadSection<double>& section);
    State* GetStates() { return m_states.data(); }

protected:
    explicit CBiquadFilter(int channels);

    double GetInvSampleRate() const { return m_invSampleRate; }

    // The point of parameter values, or the step of one ramp level of them.
    virtual RampPoint ToPoint(const Containers::IConstValueVector<double>& values) const = 0;
    virtual RampPoint ToStep(const Containers::IConstValueVector<double>& increments) const = 0;
    virtual Algorithm::BiquadSection<double> Design(const RampPoint& point) const = 0;

private:
    using CurveFlags =
        CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

    void BindCurves();

    Algorithm::BiquadSection<double> m_coefficients;
    std::vector<State> m_states;
    double m_invSampleRate = 0.0;
    CFrameProcessor<double> m_frames;
    // Point 0 holds the current values, point j > 0 the step of ramp level j.
    std::vector<RampPoint> m_points;
    int m_rampLevels = 0;
    Functions::CBiquadGain m_gain;
    Functions::CBiquadPhaseShift m_phase;
    Math::CFunctionsComposition m_gainDecibels{2, false};
    bool m_curvesChanged = false;
    CurveFlags m_curveFlags;
    Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>> m_curves;
    CProcessInfo m_processInfo;
};
} // namespace Orvik::Audio::DSP::Filters
