#pragma once

#include "dsp/CDelayLines.h"
#include "dsp/CDynamicAudioStream.h"
#include "dsp/CProcessInfo.h"
#include "hosting/CHostedLatency.h"
#include "foundation/core/TSingletonInstance.h"
#include "hosting/vst3/CVST3EventList.h"
#include "hosting/vst3/CVST3Guard.h"
#include "hosting/vst3/CVST3HostParamsAdapter.h"
#include "hosting/vst3/CVST3ParameterChanges.h"
#include "hosting/vst3/TVST3Ptr.h"
#include "hosting/vst3/abi/IAudioProcessor.h"
#include "hosting/vst3/abi/IComponent.h"
#include "hosting/vst3/abi/IEditController.h"
#include "hosting/vst3/abi/IUnitInfo.h"
#include "plugin/IAudioProcessor.h"
#include "system/CCriticalSection.h"
#include "system/CLockableBool.h"
#include "system/CMTEventProvider.h"
#include "system/CMessageLoopThread.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Orvik::Audio::VST3Host
{
// The processing side of a hosted VST 3 plug-in: turns its audio buses into
// IO configurations, prepares and activates it, and runs blocks through its
// process call with streams, MIDI (as events, or as parameter changes where
// the plug-in maps controllers), parameter changes and transport. While the
// host sends no blocks, a tick on a message-loop thread shared by all
// processors delivers parameter changes in calls of 0 samples. Nothing
// allocates per block once prepared: the bypass lines are sized for the
// latency at Prepare, and a latency that rises while running is held to
// that size until the next Prepare. Samples the plug-in writes that are not
// finite become 0.
class CVST3AudioProcessor : public virtual Plugin::IAudioProcessor
{
public:
    static constexpr int kDefaultBlockSize = 1024;
    static constexpr int kIdleIntervalMs = 150;
    static constexpr int kIdleTicksBeforeTakeOver = 10;
    static constexpr int kMaxBuses = 64;
    static constexpr int kMaxBusChannels = 128;

    // Takes its own references; every call goes through the guard.
    CVST3AudioProcessor(OrvikExt::VST3::IAudioProcessor* processor, OrvikExt::VST3::IComponent* component,
                        OrvikExt::VST3::IEditController* controller, CVST3Guard& guard);
    ~CVST3AudioProcessor() override;
    CVST3AudioProcessor(const CVST3AudioProcessor&) = delete;
    CVST3AudioProcessor& operator=(const CVST3AudioProcessor&) = delete;

    const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
    int GetTailSize() const override;
    // The plug-in's latency within the hosted latency bound.
    int GetLatency() const override;
    void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) override;
    void Start() override;
    void Process(const DSP::ProcessContext& block) override;
    void Idle() override {}
    void Stop() override;
    void SetBypass(bool bypassed) override;
    bool IsBypassed() const override { return m_bypassed.load(); }
    Core::IEventProvider* GetBypassChangedEvent() override { return &m_bypassChanged; }
    // The controller's parameters as model parameters; their value cache is
    // the one sent to the plug-in with each block or idle tick.
    const CParams& GetParams() const override { return *m_params; }
    CParams& GetParams() override { return *m_params; }
    CVST3HostParamsAdapter& GetParamsAdapter() { return *m_params; }
    const CStringParams* GetStringParams() const override { return nullptr; }
    CStringParams* GetStringParams() override { return nullptr; }
    // The normalized value (clamped to 0-1; not finite ignored) reaches the
    // plug-in with the next block or idle tick.
    void SetParameterValue(int index, double value) override;

    int GetParameterCount() const { return int(m_parameters.size()); }
    // The index of the parameter, or -1.
    int FindParameter(OrvikExt::VST3::ParamID id) const;
    double GetParameterValue(int index) const;
    // An edit reported by the plug-in's controller (not finite ignored).
    void OnParameterEdited(OrvikExt::VST3::ParamID id, double value);
    int GetBypassParameterIndex() const { return m_bypassIndex; }
    // The latency bound, with the reported latency it last cut.
    PluginHost::CHostedLatency& GetLatencyBound() { return m_latency; }
    const DSP::CDelayLines& GetBypassLines() const { return m_bypassLines; }
    // The output samples that were not finite and became 0, over all blocks.
    std::int64_t GetZeroedSampleCount() const { return m_zeroedSamples.load(std::memory_order_relaxed); }

    // One idle tick; the shared thread runs it every kIdleIntervalMs.
    void IdleTick();
    // Switches a prepared plug-in off: processing, then activity.
    void Deactivate();
    // Stops the idle tick and, under the processing lock (a tick in
    // progress ends first), lets go of the plug-in's interfaces.
    void ReleaseInterfaces();

private:
    struct CParameter
    {
        OrvikExt::VST3::ParamID id;
        OrvikExt::VST3::int32 stepCount;
        OrvikExt::VST3::UnitID unitId;
        OrvikExt::VST3::int32 flags;
    };
    struct CBusArrangement
    {
        bool active;
        OrvikExt::VST3::SpeakerArrangement arrangement;
    };
    using CArrangementSet = std::vector<CBusArrangement>;
    class CIdleCommand : public Core::ICommand
    {
    public:
        explicit CIdleCommand(CVST3AudioProcessor& owner) : m_owner(owner) {}
        void Execute() override { m_owner.IdleTick(); }

    private:
        CVST3AudioProcessor& m_owner;
    };

    void ReadParameters();
    void ReadBuses();
    void AddAlternatives();
    DSP::CIOConfiguration DescribeBuses(int inputs, int outputs);
    bool ApplyArrangements(const CArrangementSet& set);
    void ActivateBuses(const CArrangementSet& set, const DSP::ProcessingSetup& setup);
    bool CollectParameterChanges();
    void ParameterOnlyCall(const DSP::ITransportInfo* transport);
    void PointChannels(const DSP::ProcessContext& block, int n);
    void AddMIDI(const DSP::ProcessContext& block, int start, int n, bool& mappedChange);
    void DeliverOutputEvents(const DSP::ProcessContext& block, int start);
    // Samples of the block's outputs that are not finite become 0.
    void ZeroNonFiniteOutputs(const DSP::ProcessContext& block, int n);
    void CopyBack(const DSP::ProcessContext& block, int n);
    void OnBypassParameter(double value);

    CVST3Guard& m_guard;
    std::vector<CParameter> m_parameters;
    std::unique_ptr<CVST3HostParamsAdapter> m_params;
    std::vector<double> m_lastSent;
    DSP::CProcessInfo m_processInfo;
    int m_selectedConfiguration = -1;
    TVST3Ptr<OrvikExt::VST3::IAudioProcessor> m_processor;
    TVST3Ptr<OrvikExt::VST3::IComponent> m_component;
    TVST3Ptr<OrvikExt::VST3::IEditController> m_controller;
    TVST3Ptr<OrvikExt::VST3::IMidiMapping> m_midiMapping;
    TVST3Ptr<OrvikExt::VST3::IUnitInfo> m_unitInfo;
    TVST3Ptr<CVST3EventList> m_inputEvents;
    TVST3Ptr<CVST3EventList> m_outputEvents;
    TVST3Ptr<CVST3ParameterChanges> m_inputChanges;
    TVST3Ptr<CVST3ParameterChanges> m_outputChanges;
    std::vector<OrvikExt::VST3::AudioBusBuffers> m_inputBuffers;
    std::vector<OrvikExt::VST3::AudioBusBuffers> m_outputBuffers;
    std::vector<OrvikExt::VST3::AudioBusBuffers> m_idleInputBuffers;
    std::vector<OrvikExt::VST3::AudioBusBuffers> m_idleOutputBuffers;
    // Channel pointers of every bus, input buses first, then output buses,
    // and the null ones of the parameter-only calls.
    std::vector<float*> m_channelPointers;
    std::vector<float*> m_nullPointers;
    std::vector<bool> m_outputUsesWork;
    int m_audioInputs = 0;
    int m_audioOutputs = 0;
    int m_inputChannels = 0;
    int m_outputChannels = 0;
    int m_eventInputs = 0;
    int m_eventOutputs = 0;
    std::vector<CArrangementSet> m_arrangementSets;
    int m_bypassIndex = -1;
    double m_sampleRate = 0.0;
    DSP::CDelayLines m_bypassLines;
    std::atomic<std::int64_t> m_zeroedSamples{0};
    PluginHost::CHostedLatency m_latency;
    std::vector<DSP::CDynamicAudioStream> m_work;
    int m_maxBlockSize = -1;
    bool m_started = false;
    bool m_active = false;
    std::atomic<bool> m_bypassed{false};
    System::CMTEventProvider m_bypassChanged;
    std::atomic<bool> m_settingBypass{false};
    OrvikExt::VST3::ProcessContext m_context{};
    Core::TSingletonInstance<System::CMessageLoopThread, CVST3AudioProcessor, System::CCriticalSection>
        m_loop;
    CIdleCommand m_idleCommand{*this};
    bool m_idleRegistered = false;
    std::atomic<bool> m_processedSinceIdle{false};
    System::CLockableBool m_lock;
    // Ticks in a row without a block; under m_lock.
    int m_idleTicks = 0;
    std::atomic<bool> m_idleEnabled{false};
    OrvikExt::VST3::int32 m_processMode = OrvikExt::VST3::kRealtime;
};
} // namespace Orvik::Audio::VST3Host
