#pragma once

#include "dsp/CBufferMIDITarget.h"
#include "dsp/CDelayLines.h"
#include "dsp/CDynamicAudioStream.h"
#include "dsp/CProcessInfo.h"
#include "dsp/ProcessContext.h"
#include "dsp/ProcessingSetup.h"
#include "hosting/CHostedLatency.h"
#include "hosting/vst2/CVSTHostParamsAdapter.h"
#include "plugin/IAudioProcessor.h"
#include "plugin/vst2/abi/VstEvents.h"
#include "plugin/vst2/abi/VstTimeInfo.h"
#include "system/CCriticalSection.h"
#include "system/CMTEventProvider.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Audio::VSTHost
{
class CVSTEffectCaller;

// The processing side of a hosted VST 2 effect: prepares it (rate, block
// size, speaker arrangement), feeds it blocks of streams with MIDI and
// transport, collects the MIDI it sends, and bypasses an effect that cannot
// bypass itself through latency-matched delay lines. Nothing allocates per
// block once prepared, unless a block is longer than any before. Channels an
// effect adds after Prepare read one silent buffer and write one discarded
// buffer until the next Prepare takes them up. A block of a failed effect,
// or of one whose counts left their bounds, is silent and does not call it.
class CVSTAudioProcessor : public virtual Plugin::IAudioProcessor
{
public:
    explicit CVSTAudioProcessor(CVSTEffectCaller& effect);
    CVSTAudioProcessor(const CVSTAudioProcessor&) = delete;
    CVSTAudioProcessor& operator=(const CVSTAudioProcessor&) = delete;

    const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_currentConfiguration; }
    // The effect's tail answer: 0 gives -1 (unknown), 1 gives 0 (none).
    int GetTailSize() const override;
    // The effect's initialDelay within the hosted latency bound.
    int GetLatency() const override;
    void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) override;
    void Start() override;
    void Process(const DSP::ProcessContext& block) override;
    void Idle() override {}
    void Stop() override;
    void SetBypass(bool bypassed) override;
    bool IsBypassed() const override { return m_bypassed; }
    // Null for an effect that bypasses itself.
    Core::IEventProvider* GetBypassChangedEvent() override;
    // The effect's parameters as model parameters.
    const CParams& GetParams() const override { return *m_params; }
    CParams& GetParams() override { return *m_params; }
    CVSTHostParamsAdapter& GetHostParams() { return *m_params; }
    const CStringParams* GetStringParams() const override { return nullptr; }
    CStringParams* GetStringParams() override { return nullptr; }
    // Sets the effect's parameter (a value that is not finite is ignored,
    // others are clamped to 0-1); an index the effect does not have is ignored.
    void SetParameterValue(int index, double value) override;

    bool IsStarted() const { return m_started; }
    // The latency bound, with the reported latency it last cut.
    PluginHost::CHostedLatency& GetLatencyBound() { return m_latency; }
    const DSP::CDelayLines& GetBypassLines() const { return m_bypassLines; }
    // The output samples that were not finite and became 0, over all blocks.
    std::int64_t GetZeroedSampleCount() const { return m_zeroedSamples.load(std::memory_order_relaxed); }
    bool BypassesItself() const { return m_bypassesItself; }
    bool UsesDisplayExtension() const { return m_displayExtension; }
    // The channels Prepare gave buffers of their own.
    int GetPreparedInputs() const { return m_preparedInputs.load(std::memory_order_relaxed); }
    int GetPreparedOutputs() const { return m_preparedOutputs.load(std::memory_order_relaxed); }
    // Where Prepare tells of channel counts the effect changed since the
    // previous one, under the plug-in's name; the log outlives the processor.
    void SetMessageLog(Core::IMessageLog* log, std::string pluginName)
    {
        m_log = log;
        m_pluginName = std::move(pluginName);
    }

    // For the host callback, on any thread.
    double GetSampleRate() const { return m_sampleRate.load(std::memory_order_relaxed); }
    // The prepared maximum block size, 1024 when none was named.
    int GetHostBlockSize() const;
    int GetProcessLevel() const { return m_processLevel.load(std::memory_order_relaxed); }
    // The effect receives time information from now on; its record.
    OrvikExt::VSTPlugin::VstTimeInfo* RequestTimeInfo();
    // MIDI the effect sends: into the block's target, or kept for the next
    // block's when there is none. 1 when every event was taken.
    std::intptr_t OnPluginMIDIEvents(const OrvikExt::VSTPlugin::VstEvents* events);

    static constexpr int kMaxMIDIEvents = 2048;
    static constexpr int kDefaultBlockSize = 1024;

private:
    // Buffers for the channel counts read (pointer arrays have room for
    // every channel the bounds allow from construction on).
    void AllocateBuffers(int inputs, int outputs, bool withDelayLines);
    void LogChangedChannels(int inputs, int outputs) const;
    void SetMIDIOutputTarget(MIDI::IMIDITarget* target);
    void PassMIDIInput(const DSP::ProcessContext& block);
    // Points the first prepared channels at streams and the rest of the
    // effect's channels at the silent or the discarded buffer.
    void PointInputs(const DSP::ProcessContext& block, int prepared, int inputs, int n);
    void PointOutputs(const DSP::ProcessContext& block, int prepared, int outputs, int n);
    bool RunEffect(int inputs, int outputs, int n);
    void CopyBack(const DSP::ProcessContext& block, int outputs, int n);

    CVSTEffectCaller& m_effect;
    std::unique_ptr<CVSTHostParamsAdapter> m_params;
    DSP::CProcessInfo m_processInfo;
    DSP::CIOConfiguration m_currentConfiguration;
    std::atomic<double> m_sampleRate{44100.0};
    DSP::CDelayLines m_bypassLines;
    std::atomic<std::int64_t> m_zeroedSamples{0};
    // The channels of the bypass lines, which the latency bound counts.
    std::atomic<int> m_bypassChannels{0};
    PluginHost::CHostedLatency m_latency;
    std::vector<float*> m_inputs;
    std::vector<float*> m_outputs;
    std::vector<float*> m_inputCursors;
    std::vector<float*> m_outputCursors;
    std::vector<DSP::CDynamicAudioStream> m_internal;
    std::atomic<int> m_preparedInputs{0};
    std::atomic<int> m_preparedOutputs{0};
    // Read by channels beyond the prepared ones (zeroed in each block that
    // has such channels), and written by them.
    DSP::CDynamicAudioStream m_silentInput;
    DSP::CDynamicAudioStream m_discardedOutput;
    Core::IMessageLog* m_log = nullptr;
    std::string m_pluginName;
    std::atomic<int> m_blockSize{-1};
    std::unique_ptr<OrvikExt::VSTPlugin::TVstEventsBlock<kMaxMIDIEvents>> m_midiInput;
    std::vector<OrvikExt::VSTPlugin::VstMidiEvent> m_midiInputEvents;
    bool m_started = false;
    std::atomic<bool> m_bypassed{false};
    System::CMTEventProvider m_bypassChanged;
    std::atomic<int> m_processLevel{0};
    System::CCriticalSection m_midiLock;
    MIDI::IMIDITarget* m_midiTarget = nullptr;
    MIDI::CBufferMIDITarget m_midiBuffer{kMaxMIDIEvents};
    bool m_bypassesItself = false;
    bool m_displayExtension = false;
    std::atomic<bool> m_receivesTimeInfo{false};
    OrvikExt::VSTPlugin::VstTimeInfo m_timeInfo{};
};
} // namespace Orvik::Audio::VSTHost
