#pragma once

#include "hosting/CResamplerBank.h"

#include "plugin/IAudioPlugin.h"

#include "dsp/CBufferMIDITarget.h"
#include "dsp/CDynamicAudioStreams.h"
#include "dsp/ITransportInfo.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::PluginHost
{
// Runs a hosted plug-in at r times the host's rate (r = 2, 4, 8 or 16):
// audio is resampled up before the hosted processor and down after it
// (libsamplerate, one converter per channel and direction), MIDI is
// re-timed both ways, the transport is re-mapped, and latency and tail are
// reported in host samples. Every other operation is the inner plug-in's;
// so is the state, the same with or without oversampling.
//
// The converters hold samples back before they give any; their output runs
// through a queue per output channel that starts with that many samples of
// silence, so every block writes every host output sample and the delay is
// constant: the inner latency / r plus the queue's start, which GetLatency
// reports. No allocation in a block within the prepared size.
class CAudioPluginWrapper : public virtual Plugin::IAudioPlugin
{
public:
    // Owns the inner plug-in.
    CAudioPluginWrapper(Plugin::IAudioPlugin* inner, double ratio, int quality);
    CAudioPluginWrapper(const CAudioPluginWrapper&) = delete;
    CAudioPluginWrapper& operator=(const CAudioPluginWrapper&) = delete;
    ~CAudioPluginWrapper() override;

    const DSP::IConstFilterProductInfo& GetInfo() const override { return m_inner->GetInfo(); }
    Plugin::IAudioProcessor& GetProcessor() override { return m_processor; }
    Plugin::IPluginEditor* GetEditor() override { return m_inner->GetEditor(); }
    Containers::IVector<Plugin::IPreset>& GetPresets() override { return m_inner->GetPresets(); }
    DataModel::IFileLoader* GetPresetFileLoader() override { return m_inner->GetPresetFileLoader(); }
    DataModel::IFileSaver* GetPresetFileSaver() override { return m_inner->GetPresetFileSaver(); }
    Plugin::IPresetsManager* GetPresetsManager() override { return m_inner->GetPresetsManager(); }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return m_inner->Serialize(stream);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return m_inner->DeSerialize(stream);
    }

    class CAudioProcessorWrapper : public virtual Plugin::IAudioProcessor
    {
    public:
        CAudioProcessorWrapper(Plugin::IAudioProcessor& inner, double ratio, int quality);
        CAudioProcessorWrapper(const CAudioProcessorWrapper&) = delete;
        CAudioProcessorWrapper& operator=(const CAudioProcessorWrapper&) = delete;

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_inner.GetProcessInfo(); }
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override
        {
            return m_inner.GetCurrentIOConfiguration();
        }
        int GetTailSize() const override;
        int GetLatency() const override;
        void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) override;
        void Start() override { m_inner.Start(); }
        void Process(const DSP::ProcessContext& block) override;
        void Idle() override { m_inner.Idle(); }
        void Stop() override { m_inner.Stop(); }
        void SetBypass(bool bypassed) override { m_inner.SetBypass(bypassed); }
        bool IsBypassed() const override { return m_inner.IsBypassed(); }
        Core::IEventProvider* GetBypassChangedEvent() override { return m_inner.GetBypassChangedEvent(); }
        const CParams& GetParams() const override { return m_inner.GetParams(); }
        CParams& GetParams() override { return m_inner.GetParams(); }
        const CStringParams* GetStringParams() const override { return m_inner.GetStringParams(); }
        CStringParams* GetStringParams() override { return m_inner.GetStringParams(); }
        void SetParameterValue(int index, double value) override { m_inner.SetParameterValue(index, value); }

        // In host samples.
        double GetUpsamplerLatency() const { return m_upLatency; }
        double GetDownsamplerLatency() const { return m_downLatency; }
        // The silence the output queues start with, in host samples.
        int GetQueueDelay() const { return m_queueDelay; }

    private:
        void SizeForBlock(int hostFrames);
        int Upsample(const DSP::ProcessContext& block);
        void Downsample(const DSP::ProcessContext& block, int innerFrames);
        void DeliverMIDIOutput(const DSP::ProcessContext& block, int innerFrames);

        Plugin::IAudioProcessor& m_inner;
        const double m_ratio;
        const int m_quality;
        DSP::CDynamicAudioStreams m_innerInputs;
        DSP::CDynamicAudioStreams m_innerOutputs;
        // Host-rate copies of input channels that cannot be read in place.
        DSP::CDynamicAudioStreams m_scratch;
        std::vector<const float*> m_inputPointers;
        std::vector<float*> m_innerInputPointers;
        std::vector<const float*> m_innerOutputPointers;
        // Per output channel: converted samples waiting for the host.
        std::vector<std::vector<float>> m_queues;
        std::vector<float*> m_queueWritePointers;
        int m_queueFill = 0;
        int m_queueDelay = 0;
        int m_preparedHostFrames = 0;
        // Inner samples each stream holds room for.
        int m_innerRoom = 0;
        std::vector<float> m_zeros;
        MIDI::CBufferMIDITarget m_midiIn;
        MIDI::CBufferMIDITarget m_midiOut;
        std::unique_ptr<CResamplerBank> m_up;
        std::unique_ptr<CResamplerBank> m_down;
        double m_upLatency = 0.0;
        double m_downLatency = 0.0;
        double m_sampleRate = 1.0;
    };

    // The host's transport as the hosted plug-in sees it: positions moved by
    // the upsampler's latency L (host samples) and scaled to the inner rate.
    class CLocalTransportInfoWrapper : public virtual DSP::ITransportInfo
    {
    public:
        CLocalTransportInfoWrapper(const DSP::ITransportInfo& host, double ratio, double upLatency,
                                   double sampleRate)
            : m_host(host), m_ratio(ratio), m_latency(upLatency), m_sampleRate(sampleRate)
        {
        }

        double GetTempo() const override { return m_host.GetTempo(); }
        int GetTimeSigNumerator() const override { return m_host.GetTimeSigNumerator(); }
        int GetTimeSigDenominator() const override { return m_host.GetTimeSigDenominator(); }
        bool IsPlaying() const override { return m_host.IsPlaying(); }
        bool IsCycleActive() const override { return m_host.IsCycleActive(); }
        bool IsRecording() const override { return m_host.IsRecording(); }
        std::int64_t GetSamplePosition() const override;
        double GetTimeInSeconds() const override;
        double GetPPQPosition() const override;
        double GetBarStartPosition() const override { return m_host.GetBarStartPosition(); }
        double GetCycleStart() const override { return m_host.GetCycleStart(); }
        double GetCycleEnd() const override { return m_host.GetCycleEnd(); }
        int GetSMPTEFrameRate() const override { return m_host.GetSMPTEFrameRate(); }
        double GetSMPTEOffset() const override { return m_host.GetSMPTEOffset(); }

    private:
        const DSP::ITransportInfo& m_host;
        double m_ratio;
        double m_latency;
        double m_sampleRate;
    };

    CAudioProcessorWrapper& GetWrapperProcessor() { return m_processor; }

private:
    std::unique_ptr<Plugin::IAudioPlugin> m_inner;
    CAudioProcessorWrapper m_processor;
};
} // namespace Orvik::Audio::PluginHost
