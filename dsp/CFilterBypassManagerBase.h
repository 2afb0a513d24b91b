#pragma once

#include "dsp/CDummyMidiTarget.h"
#include "dsp/CDynamicAudioStreams.h"
#include "dsp/CEmptyStreams.h"
#include "dsp/ProcessContext.h"

#include "foundation/containers/TConstVectorMapper.h"

namespace Orvik::Audio::DSP
{
class IFilter;

// Switches one filter on and off without clicks. While active the filter's
// output passes; while bypassed the output is the input delayed by the
// filter's latency (or silence), and the filter still runs on silence so a
// filter that keeps its tail can sound on. Every change cross-fades over
// max(ramp time, latency). All operations run on the owner's audio thread;
// Prepare sizes every buffer, so blocks up to the prepared length never
// allocate while the filter's latency stays within what Prepare reserved.
class CFilterBypassManagerBase
{
public:
    explicit CFilterBypassManagerBase(CDynamicAudioStreams* streams = nullptr) : m_streams(streams) {}
    CFilterBypassManagerBase(const CFilterBypassManagerBase& other) = default;
    CFilterBypassManagerBase& operator=(const CFilterBypassManagerBase&) = delete;
    virtual ~CFilterBypassManagerBase() = default;

    // Binds the filter (not owned) and sizes the buffers for blocks of up to
    // maxBlockSize samples (below 1: unknown, sized for 512), then restarts
    // the ramp state. The dry delay keeps room for the larger of the filter's
    // latency and maxLatency, so a latency that grows up to that on the audio
    // thread never allocates.
    void Prepare(IFilter* filter, double sampleRate, int maxBlockSize, int maxLatency = 0);
    void SetRampTime(double milliseconds);
    // Tells the filter, then starts, reverses or skips the ramp. Before the
    // first block with samples after Prepare the switch is immediate.
    void SetBypass(bool bypassed);
    void ProcessBlock(const ProcessContext& context);
    // A block of silent inputs; true when the outputs carry signal.
    bool ProcessSilentBlock(const ProcessContext& context);
    // Bypassed, at rest, and no tail sounding.
    bool IsIdle() const;
    bool KeepsTail() const;
    void ResetRamp();
    void SetBypassToSilence(bool silence) { m_bypassToSilence = silence; }
    // Settled on a filter without latency: a block runs the filter straight
    // away, so its owner may run the block through the filter another way
    // and report it with NoteStraightBlock.
    bool RunsFilterStraight() const;
    void NoteStraightBlock(int samples);
    // The latency the dry path is delayed by.
    int GetLatency() const { return m_latency; }

    bool IsBypassed() const { return !m_active; }
    bool IsAtRest() const { return m_atRest != 0; }
    float GetGain() const { return m_gain; }
    float GetStep() const { return m_step; }

protected:
    void SetStreams(CDynamicAudioStreams* streams) { m_streams = streams; }

private:
    using DryMapper = Containers::TConstVectorMapper<IAudioStream>;

    // The filter's input and output channel counts in its current configuration.
    int FilterInputs() const;
    int FilterOutputs() const;
    void RefreshLatency();
    // The filter's context: MIDI routed around a bypassed filter that passes
    // it through.
    ProcessContext MakeFilterContext(const ProcessContext& context);
    // The dry signal of a block, adapted to the filter's channel layout.
    const Containers::IConstVector<IAudioStream>*
    BuildDry(const Containers::IConstVector<IAudioStream>* inputs, int n);
    void SizeStreams(int count, int n);
    // Dry and filter signals mixed into the outputs over a ramp step; ends
    // the ramp at 0 or 1.
    void MixRamp(const Containers::IConstVector<IAudioStream>& dry,
                 Containers::IVector<IAudioStream>* outputs, int n);
    void MixBypassed(const Containers::IConstVector<IAudioStream>& dry,
                     Containers::IVector<IAudioStream>* outputs, int n);

    bool m_started = false;
    CDynamicAudioStreams* m_streams;
    double m_sampleRate = 0.0;
    int m_atRest = 1;
    float m_gain = 0.0f;
    float m_step = 0.0f;
    double m_rampTime = 0.0;
    bool m_active = true;
    IFilter* m_filter = nullptr;
    CEmptyStreams m_silentInputs;
    CDynamicAudioStreams m_dryDelay;
    DryMapper m_dryMapper;
    int m_latency = 0;
    bool m_bypassToSilence = false;
    bool m_tailSounding = false;
    MIDI::CDummyMidiTarget m_dropMIDI;
};
} // namespace Orvik::Audio::DSP
