#pragma once

#include "filters/CPeakEnvelopes.h"
#include "filters/CPeakHoldEnvelopes.h"
#include "filters/CPeakMeterSettings.h"
#include "filters/CReadingsFall.h"
#include "filters/PeakEnvelopePair.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CDynamicParamsValues.h"
#include "dsp/CProcessInfo.h"

namespace Orvik::Audio::DSP::Filters
{
// Measures each input channel and publishes four output parameters per
// channel: "Peak" (an envelope with attack, hold and release, in dB),
// "Peak Hold" (holds the peaks, then falls at a set speed), "Peak Max" (the
// largest level since the last reset) and "Clipped". It writes no audio: N
// inputs, no outputs. With gating on it meters only while the context's host
// value is not 0, and reads the floor otherwise.
class CPeakMeter : public CBaseCoreDSPFilter
{
public:
    explicit CPeakMeter(const CPeakMeterSettings& settings = CPeakMeterSettings());
    CPeakMeter(const CPeakMeter& other) = default;
    CPeakMeter& operator=(const CPeakMeter&) = delete;

    IFilter* Clone() const override { return new CPeakMeter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // A meter makes no sound, so it reports no tail (the host's tail is the
    // audio's). After sound it still processes silent input for as long as
    // both envelopes take to fall from the ceiling to below the floor.
    bool NeedsProcessing(const ProcessContext& context) const override;
    void Process(const ProcessContext& context) override;
    bool ProcessSilence(const ProcessContext& context) override;
    void UpdateOutputValues() override;
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;

    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override;
    void OnReset() override;
    void ProcessBlock(const ProcessContext& context) override;

private:
    // Follows the samples of a channel left without a partner.
    void MeterChannel(const PeakEnvelopeLane& lane, int count);
    double ToDecibels(double level, double ceiling) const;
    int FallSamples() const;

    CProcessInfo m_processInfo;
    CPeakEnvelopes m_peaks;
    CPeakHoldEnvelopes m_holds;
    bool m_lastClipReset = false;
    bool m_lastMaxReset = false;
    bool m_gateOnHostValue;
    CReadingsFall m_fall;
    double m_minimum;
    double m_maximum;
    double m_maximumOfMax;
    CDynamicParamsValues m_values;
};
} // namespace Orvik::Audio::DSP::Filters
