#pragma once

#include "filters/CReadingsFall.h"
#include "filters/TFFTAnalyzer.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CFilterBackgroundUpdater.h"
#include "dsp/CProcessInfo.h"

#include "foundation/containers/TPointersValueVector.h"
#include "foundation/core/CDirty.h"
#include "foundation/core/TCommand.h"
#include "math/TConstrainedSplineInterpolator.h"
#include "math/TLookupTable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// Publishes, per analysed channel, the smoothed instant spectrum and a
// decaying maximum hold as curves over frequency in dB. The audio thread only
// appends its samples to the background updater; the transforms run in a
// command on the worker pool, which hands finished curves over under the
// updater's output lock. N inputs, no outputs.
class CSpectrumAnalyzer : public CBaseCoreDSPFilter
{
public:
    using ChannelAnalyzer = Algorithm::TFFTAnalyzer<
        float, double, Core::TLookupTable<double, Core::TConstrainedSplineInterpolator<double, double>>>;
    // The values of the input parameters, in order.
    static constexpr int kParamCount = 7;
    using ParamValues = std::array<double, kParamCount>;

    // framePhase below 0 draws a random phase; resetWhenInactive resets the
    // analysis instead of running it while no user interface is connected.
    CSpectrumAnalyzer(int channels, double minFrequency, double maxFrequency, double minGain, bool monoSum,
                      double framePhase, bool resetWhenInactive);
    CSpectrumAnalyzer(const CSpectrumAnalyzer& other);
    CSpectrumAnalyzer& operator=(const CSpectrumAnalyzer&) = delete;
    ~CSpectrumAnalyzer() override;

    IFilter* Clone() const override { return new CSpectrumAnalyzer(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // An analyser makes no sound, so it reports no tail; after sound it still
    // processes silent input until both curves have fallen to the floor.
    bool NeedsProcessing(const ProcessContext& context) const override;
    void Process(const ProcessContext& context) override;
    bool ProcessSilence(const ProcessContext& context) override;
    void SetInputProperties(const IConstFilterProperties& properties) override;
    // Installs the curves the last background runs finished.
    void UpdateOutputData() override;
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_curves;
    }
    const Containers::IConstVector<Core::IDirty>& GetOutputCurvesDirty() const override
    {
        return m_curveFlags;
    }

    void Prepare(const ProcessingSetup& setup) override;
    void OnSkippedSilence(int n) override;
    void OnReset() override;
    void ProcessBlock(const ProcessContext& context) override;

    // The background command's body.
    void RunAnalysis();

private:
    using CurveFlags =
        CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

    struct Settings
    {
        int size = 0;
        int attack = 0;
        int release = 0;
        int frames = 0;
        double absoluteThreshold = 0.0;
        double relativeThreshold = 0.0;
        double peakDecay = 0.0;
    };

    void Describe(int channels, double minFrequency, double maxFrequency, double minGain);
    void Initialise();
    static bool ReadSettings(const ParamValues& values, double rate, Settings& settings);
    // The values of a snapshot that changes parameters set the fall length.
    void TakeFallValues(const IConstFilterProperties& properties);
    void UpdateFallSamples();
    // Analyses the taken silence and audio in the order they came.
    void FeedInput();
    void AdvanceSilence(std::int64_t n);
    void PushAudio(const CFilterBackgroundUpdater::AudioSnapshot& audio);
    // Under the output lock.
    void InstallCurve(int index, Math::IFunction* curve);
    void ReleasePending();

    CProcessInfo m_processInfo;
    Core::TCommand<CSpectrumAnalyzer> m_command{this, &CSpectrumAnalyzer::RunAnalysis};
    CFilterBackgroundUpdater m_updater;
    std::vector<ChannelAnalyzer> m_analyzers;
    bool m_monoSum;
    float m_channelScale = 1.0F;
    bool m_randomPhase;
    double m_framePhase;
    bool m_resetWhenInactive;
    // The rate the task analyses at. Setup writes the filter's rate before
    // Prepare has released the task, so the task reads this copy, made in
    // Prepare while no run is in progress.
    double m_analysisRate = 0.0;
    // Curves finished by the task, per channel analyser; under the output lock.
    std::vector<Math::IFunction*> m_pendingInstant;
    std::vector<Math::IFunction*> m_pendingMax;
    bool m_newCurves = false;
    // Two per declared channel: instant, then max.
    Containers::TPointersValueVector<Math::IFunction> m_curves;
    CurveFlags m_curveFlags;
    // The latest parameter values given to the filter, and the samples both
    // curves need to fall to the floor after the input stops at those
    // settings (0 while none are known). Kept on the processing side, so that
    // a block of sound knows its fall before the task has run.
    ParamValues m_values{};
    bool m_valuesKnown = false;
    int m_fallSamples = 0;
    CReadingsFall m_fall;
};
} // namespace Orvik::Audio::DSP::Filters
