#pragma once

#include "filters/CFrameProcessor.h"
#include "filters/graph/CDuckingDetector.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CDynamicParamsValues.h"
#include "dsp/CProcessInfo.h"

#include <array>
#include <vector>

namespace PluginsFilters
{
// The summing filter of the product's dry/wet parallelizer. Per block it gets
// a block-start call (empty context), then the dry branch, then the wet
// branches. The dry branch (inputs 0 to n - 1, side chain n to 2n - 1) is
// written scaled by the dry level, and a peak detector on the dry input or
// the side chain computes one wet gain per sample (wet level times ducking
// gain); every later branch is added with those gains. "Dry" and "Wet" are
// squared: 50 % gives 0.25. The gain reduction of the last sample is the
// private output "Duck GR".
class CDuckingDryWetSummer : public Orvik::Audio::DSP::CBaseCoreDSPFilter
{
public:
    explicit CDuckingDryWetSummer(int channels);
    // Settings and input values of the base; the processing state starts anew.
    CDuckingDryWetSummer(const CDuckingDryWetSummer& other);
    CDuckingDryWetSummer& operator=(const CDuckingDryWetSummer&) = delete;

    Orvik::Audio::DSP::IFilter* Clone() const override { return new CDuckingDryWetSummer(*this); }
    const Orvik::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;
    const Orvik::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    void SetInputProperties(const Orvik::Audio::DSP::IConstFilterProperties& properties) override;
    // Runs the block as it is: the summing protocol needs every call.
    bool ProcessSilence(const Orvik::Audio::DSP::ProcessContext& context) override;
    const Orvik::Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
    {
        return m_outputs;
    }

    void Prepare(const Orvik::Audio::DSP::ProcessingSetup& setup) override;
    void ProcessBlock(const Orvik::Audio::DSP::ProcessContext& context) override;

    // The linear gains derived from the last values (tests and meters).
    float GetDryGain() const { return m_dryGain; }
    float GetWetGain() const { return m_wetGain; }
    double GetDuckGain() const { return m_duckGain; }
    const CDuckingDetector& GetDetector() const { return m_detector; }

private:
    // Entries of a ramp record.
    enum RampEntry
    {
        kDry = 0,
        kWet = 1,
        kAttack = 4,
        kRelease = 5,
        kThreshold = 6,
        kRatioBase = 7,
        kRampEntries = 8,
    };
    // The current values and the increments of up to two variation rows.
    static constexpr int kRampRecords = 3;

    void ComputeRecord(const Orvik::Containers::IConstValueVector<double>& values, int record);
    void UpdateCoefficients();
    void SetCursors(const Orvik::Audio::DSP::ProcessContext& context);
    // The first pass: the dry output, the detector and the wet gains.
    void SumDryBranch(int samples, int rows);
    // The same for a stereo pair without ramps.
    void SumSettledStereoDryBranch(int samples);
    // One sample of the block's ramps.
    void AdvanceRamp(int rows);
    void AddWetBranch(const Orvik::Audio::DSP::ProcessContext& context);

    using Cursor = Orvik::Audio::DSP::Filters::SampleCursor;

    int m_channels;
    std::vector<double> m_frame;
    std::vector<Cursor> m_inputCursors;
    std::vector<Cursor> m_outputCursors;
    CDuckingDetector m_detector;
    int m_pass = 0;
    float m_dryGain = 1.0f;
    float m_wetGain = 1.0f;
    bool m_duckingOn = false;
    double m_duckGain = 1.0;
    int m_sideChainOffset = 0;
    std::vector<float> m_wetGains;
    std::array<std::array<double, kRampEntries>, kRampRecords> m_ramp{};
    Orvik::Audio::DSP::CProcessInfo m_processInfo;
    Orvik::Audio::DSP::CDynamicParamsValues m_outputs{1};
};
} // namespace PluginsFilters
