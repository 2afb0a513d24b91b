#pragma once

#include "filters/CCombDelayLines.h"
#include "filters/CCombFilterSettings.h"
#include "filters/CFrameProcessor.h"
#include "filters/functions/CCombFilterGain.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CProcessInfo.h"

#include "foundation/containers/TPointersValueVector.h"
#include "foundation/core/CDirty.h"
#include "math/CFunctionsComposition.h"

#include <atomic>

namespace Orvik::Audio::DSP::Filters
{
// A feed-forward comb: each channel mixed ("Mix", -100 to 100 %) with a copy
// of itself delayed by one period of "Freq". The delay glides to a new
// setting (tenfold closer every 50 ms) and is read with linear
// interpolation, so a sweep does not click. Publishes its magnitude
// response, linear and in dB, as two output curves.
class CCombFilter : public CBaseCoreDSPFilter
{
public:
    explicit CCombFilter(const CCombFilterSettings& settings = CCombFilterSettings());
    // The copy points its curves at its own response function.
    CCombFilter(const CCombFilter& other);
    CCombFilter& operator=(const CCombFilter&) = delete;

    IFilter* Clone() const override { return new CCombFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // The current delay in whole samples.
    int GetTailSize() const override { return m_lines.delayInt; }
    // Copies the gains and the target delay into the response function when
    // they changed, flagging both curves. Runs on the output-refresh thread.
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
    void ProcessBlock(const ProcessContext& context) override { m_frames.ProcessBlock(*this, context); }

    // The frame engine's customisation.
    void FrameOperation(double* frame);
    void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
    void AdvanceRamp();
    void UpdateCoefficients() { ApplyCoefficients(); }

    // The delay applied, in samples, and the one it glides to.
    double GetCurrentDelay() const { return m_current; }
    double GetTargetDelay() const { return m_target.load(std::memory_order_relaxed); }
    const CCombDelayLines& GetLines() const { return m_lines; }

private:
    using CurveFlags =
        CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

    // Target delay and gains from the normalised frequency and the mix.
    void ApplyCoefficients();
    void BindCurves();

    CProcessInfo m_processInfo;
    CCombDelayLines m_lines;
    CFrameProcessor<double> m_frames;
    // Freq / sample rate and Mix / 100, with their per-sample ramp steps.
    double m_frequency = 0.0;
    double m_mix = 0.0;
    double m_frequencyStep = 0.0;
    double m_mixStep = 0.0;
    double m_smoothing = 0.0;
    double m_current = 0.0;
    // Written on the audio thread, read by the output refresh.
    std::atomic<double> m_target{0.0};
    std::atomic<double> m_delayedGain{0.0};
    Functions::CCombFilterGain m_response;
    Math::CFunctionsComposition m_responseDecibels{2};
    CurveFlags m_curveFlags;
    Containers::TPointersValueVector<Math::IFunction> m_curves{2};
};
} // namespace Orvik::Audio::DSP::Filters
