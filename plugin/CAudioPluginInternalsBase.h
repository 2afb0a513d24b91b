#pragma once

#include "plugin/CAudioPluginCustomPropertyInit.h"
#include "plugin/CGUIConnections.h"
#include "plugin/CHostThreadInvoker.h"
#include "plugin/COutputDataSync.h"
#include "plugin/CPackageInfo.h"
#include "plugin/CPluginDescription.h"
#include "plugin/CPluginSetup.h"
#include "plugin/CaptureObjectFactories.h"
#include "plugin/IAudioPluginModel.h"
#include "plugin/IConnectNotify.h"
#include "plugin/ICpuMeter.h"
#include "plugin/ICustomPropertyFactory.h"

#include "datamodel/core/TValue.h"
#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CDynamicParamsValues.h"
#include "dsp/CFilterBypassManager.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/CFilterPropertiesVariations.h"

#include "foundation/containers/TConstVectorMux.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TSingletonInstance.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "system/CCriticalSection.h"
#include "system/CLockableBool.h"
#include "system/CMTEventProvider.h"
#include "system/CMessageLoopThread.h"
#include "system/CPreciseCPUWatch.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvik::Audio::Plugin
{
class CSelfPluginFactory;

// The format-independent core of one plug-in instance, between the host
// wrapper and the product filter: the host-visible parameters ("Bypass"
// first), live model objects for every filter input and output, the
// snapshots that cross to the audio thread, the locks, the bypass around the
// whole filter and the periodic work on the shared message-loop thread.
//
// Threads: the wrapper builds, binds, prepares and destroys it on the host's
// thread; the audio thread runs the block hooks (BeginProcessing ...
// EndProcessing), which take only the processing lock and try every other
// lock; the shared message-loop thread runs the periodic commands; the GUI
// writes inputs from its thread. Lock order when nesting: processing lock,
// output values lock, outputs lock; the parameter lock is never held while
// taking another of them.
class CAudioPluginInternalsBase : public virtual IConnectNotify,
                                  public virtual ICpuMeter,
                                  public virtual ICustomPropertyFactory
{
public:
    using CInputAdapters = Containers::IVector<DataModel::ICaptureParam>;
    using COutputAdapters = Containers::IVector<DataModel::IConstCaptureParam>;
    using CMessageLoopReference =
        Core::TSingletonInstance<System::CMessageLoopThread, CAudioPluginInternalsBase,
                                 System::CCriticalSection>;

    // The largest latency the bypass keeps room for, in seconds of audio.
    static constexpr double kMaxExpectedLatencySeconds = 0.5;
    // Periods of the commands on the shared message-loop thread.
    static constexpr int kFlushInputObjectsMs = 100;
    static constexpr int kWatchdogMs = 50;
    static constexpr int kHostGesturesMs = 50;
    // Watchdog ticks without a block after which the watchdog takes over.
    static constexpr int kWatchdogIdleTicks = 30;

    // Takes the description's filter and GUI. The format name ("VST") is
    // kept in the GUI connections.
    CAudioPluginInternalsBase(const CPluginDescription& description, const char* formatName);
    CAudioPluginInternalsBase(const CAudioPluginInternalsBase&) = delete;
    CAudioPluginInternalsBase& operator=(const CAudioPluginInternalsBase&) = delete;
    ~CAudioPluginInternalsBase() override;

    // Cuts every connection and deletes the filter; the second call does nothing.
    void Shutdown();

    // Host binding: the wrapper's parameter adapters ("Bypass" first; not
    // owned) and the command the idle output update runs (not owned).
    void BindHost(CInputAdapters* inputAdapters, COutputAdapters* outputAdapters,
                  Core::ICommand* filterUpdated);
    const DSP::IConstFilterProductInfo& GetProductInfo() const;
    // True once per display-name change since the last call.
    bool TakeDisplayChanged();

    // Preparation (host thread).
    void Prepare(double sampleRate, const CPluginSetup& setup);
    bool IsPrepared() const { return m_prepared.load(); }

    // The audio block, in the order the wrapper calls them.
    void UpdateEditCountdowns(int n);
    void BeginProcessing();
    // The block's input changes, or null; only tries the parameter lock.
    const DSP::IConstFilterPropertiesVariations* BeginBlockParamChanges(int n);
    DSP::CFilterBypassManager& GetBypassManager() { return m_bypassManager; }
    void EndBlockOutputSync(int n);
    // What paces the output publication: the filter's own sync, else the
    // internals' own (advanced by EndBlockOutputSync).
    DSP::IOutputDataSync& GetOutputDataSync();
    // After the block: the handed-out changes become the reference.
    void ReleaseBlockParamChanges();
    void PublishOutputsLocked();
    // False when the output values lock was busy (wait false).
    bool RefreshOutputs(bool wait);
    void EndProcessing(int n);
    void Suspend();

    // A parameter change made on the audio thread (a MIDI-learned control):
    // the host sees a gesture with the value, delivered from another thread;
    // the gesture ends when the edit countdown runs out. The value is made
    // finite and clamped to the parameter's range. Allocates nothing.
    void RaiseParameterEdit(int index, double value);
    // Delivers the pending gestures to the host adapters; run on the shared
    // message-loop thread, or by the GUI idle while an editor drains.
    void FlushHostGestures();

    // The periodic and listener commands. GUITimerTick is the GUI's idle
    // work: it drains the host-thread invoker and, while an editor drains
    // it, delivers the pending gestures.
    void FlushInputObjects();
    void NoAudioWatchdog();
    void GUITimerTick();
    void PurgeCustomPropertyValues();
    void MarkDisplayChanged();
    void Reprepare();
    void UpdateOutputsIdle();
    void ApplyPendingInputValues();

    // IConnectNotify, ICpuMeter, ICustomPropertyFactory.
    void SetConnected(bool connected) override { m_guiConnected.store(connected); }
    double GetCpuLoad() const override { return m_cpuAverage.load(); }
    double GetCpuPeak() const override { return m_cpuPeak.load(); }
    DataModel::ICaptureCustomProperty* Create() override;

    // The state reader marks a reset that the next block hands to the filter.
    void MarkStateResetPending() { m_stateResetPending.store(true); }

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetInputParamsInfo() const
    {
        return m_inputParams;
    }
    CGUIConnections& GetGUIConnections() { return m_connections; }
    // The plug-in's data models; null when no model maker is installed.
    IAudioPluginModel* GetPluginModel() const { return m_pluginModel.get(); }
    // The invoker for the host's GUI thread: an open editor registers its
    // thread as the drain and runs GUITimerTick from its idle call.
    CHostThreadInvoker& GetThreadInvoker() { return *m_invoker; }
    DSP::IFilter* GetFilter() const { return m_filter; }
    Core::IEventProvider& GetInputsChangedEvent() { return m_inputsChanged; }
    Core::IEventProvider& GetIOPreparedEvent() { return m_ioPrepared; }
    Core::TIValue<double>& GetSelectedIOConfiguration() { return m_selectedIOConfiguration; }
    CInputStrings& GetInputStrings() { return m_inputStrings; }
    CInputCurves& GetInputCurves() { return m_inputCurves; }
    CInputSurfaces& GetInputSurfaces() { return m_inputSurfaces; }
    CInputCustomProperties& GetInputCustomProperties() { return m_inputCustomProperties; }
    COutputStrings& GetOutputStrings() { return m_outputStrings; }
    COutputCurves& GetOutputCurves() { return m_outputCurves; }
    COutputSurfaces& GetOutputSurfaces() { return m_outputSurfaces; }
    COutputCustomProperties& GetOutputCustomProperties() { return m_outputCustomProperties; }
    DataModel::Objects::CMTCaptureParam& GetPrivateOutputParam(int index) { return m_privateOutputs[index]; }
    // The processing-setup values.
    const Core::TIConstValue<double>& GetSampleRate() const { return m_sampleRate; }
    const Core::TIConstValue<double>& GetMaxBlockSize() const { return m_maxBlockSize; }
    const Core::TIConstValue<double>& GetInputChannels() const { return m_inputChannels; }
    const Core::TIConstValue<double>& GetOutputChannels() const { return m_outputChannels; }
    const Core::TIConstValue<double>& GetInputBusses() const { return m_inputBusses; }
    const Core::TIConstValue<double>& GetOutputBusses() const { return m_outputBusses; }
    // The shared message-loop thread this instance holds.
    System::CMessageLoopThread* GetMessageLoopThread() const { return m_loop.Get(); }

    // What the state chunk, the presets and the MIDI control reach.
    CInputAdapters* GetInputAdapters() const { return m_inputAdapters; }
    System::CCriticalSection& GetParamLock() { return m_paramLock; }
    System::CCriticalSection& GetOutputsLock() { return m_outputsLock; }
    const CPluginOptions& GetOptions() const { return m_options; }
    void SetRestoring(bool restoring) { m_restoring.store(restoring); }
    bool HasDSPState() const { return m_hasDSPState; }
    IPluginGUI* GetGUI() const { return m_gui; }
    bool IsGUIConnected() const { return m_guiConnected.load(); }
    // Runs the command periodically with the internals' own, until Shutdown.
    void StartPeriodicCommand(Core::ICommand& command, int periodMs) { StartTimer(command, periodMs); }

    // A custom property whose metadata "self_plugin" is not 0 holds a view of
    // the running plug-in itself.
    static bool IsSelfPluginProperty(const DataModel::Objects::IConstCustomPropertyInfo& info);

private:
    // One host parameter's gesture raised on the audio thread, waiting for
    // delivery: the latest value, what happened since the last delivery, and
    // the countdown that ends the gesture.
    // The state counts the raises above its three flags, so a delivery clears
    // only what it has seen.
    struct CPendingGesture
    {
        static constexpr unsigned kBegin = 1;
        static constexpr unsigned kValue = 2;
        static constexpr unsigned kEnd = 4;
        static constexpr std::uint64_t kFlagsMask = 7;

        static unsigned Flags(std::uint64_t state) { return static_cast<unsigned>(state & kFlagsMask); }
        static std::uint64_t Clear(std::uint64_t state) { return state & ~kFlagsMask; }

        // Adds the flags; with dropEnd a pending end goes (the gesture goes on).
        void Raise(unsigned flags, bool dropEnd)
        {
            std::uint64_t current = state.load();
            for (;;)
            {
                std::uint64_t raised = Flags(current) | flags;
                if (dropEnd)
                {
                    raised &= ~static_cast<std::uint64_t>(kEnd);
                }
                const std::uint64_t next = (((current >> 3) + 1) << 3) | raised;
                if (state.compare_exchange_weak(current, next))
                {
                    return;
                }
            }
        }

        std::atomic<std::uint64_t> state{0};
        std::atomic<double> value{0.0};
        // Samples of processing left before the gesture ends (0: none).
        std::atomic<int> countdown{0};
    };

    using CParamInfoList =
        CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                          Containers::IConstVector<DataModel::Objects::IConstParamInfo>>;

    void BuildBypassParameter();
    void BuildObjects();
    void InstallCustomPropertyCompanions();
    void ConnectListeners();
    void WatchDisplayNames();
    void StartPeriodicCommands();
    void StartTimer(Core::ICommand& command, int periodMs);
    bool HasInputObjects() const;

    // Collects the inputs' changes into the next snapshot (every input until
    // the pending inputs were applied after a preparation); true when any.
    // Called under the parameter lock.
    bool CollectInputChanges();
    // The value the host side holds for input parameter index (1 based on
    // the adapters, "Bypass" being 0), the pending audio-thread one first.
    double HostParamValue(int adapterIndex) const;
    void PrepareCustomProperties(double rate);
    void ComputeIOCounts(const CPluginSetup& setup);
    bool TryLockOutputs();
    void UpdateCpuMeter(int n);
    void DeliverHostGesturesFromLoop();
    void NotifyInputsChanged();
    template <class Factories> void CollectObjects(Factories& factories, int kind, bool all, bool& any);

    // Construction order; the destructor runs in reverse.
    DSP::IFilter* m_filter;
    IPluginGUI* m_gui;
    DSP::CFilterBypassManager m_bypassManager;
    CParamInfoList m_bypassParam;
    Containers::TConstVectorMux<DataModel::Objects::IConstParamInfo> m_inputParams;
    CGUIConnections m_connections;
    // Made by the installed maker; loads its models once the host is bound.
    std::unique_ptr<IAudioPluginModel> m_pluginModel;
    std::atomic<bool> m_guiConnected{false};
    std::unique_ptr<DSP::CFilterProductInfo> m_productInfo;
    Core::TValue<double, System::CMTEventProvider, DataModel::Objects::ParamFloatEquals>
        m_selectedIOConfiguration;
    Core::TValue<double, System::CMTEventProvider, DataModel::Objects::ParamFloatEquals> m_inputChannels;
    Core::TValue<double, System::CMTEventProvider, DataModel::Objects::ParamFloatEquals> m_outputChannels;
    Core::TValue<double, System::CMTEventProvider, DataModel::Objects::ParamFloatEquals> m_inputBusses;
    Core::TValue<double, System::CMTEventProvider, DataModel::Objects::ParamFloatEquals> m_outputBusses;
    Core::TValue<double, System::CMTEventProvider, DataModel::Objects::ParamFloatEquals> m_sampleRate;
    Core::TValue<double, System::CMTEventProvider, DataModel::Objects::ParamFloatEquals> m_maxBlockSize;
    // One per input parameter, with its edit countdown.
    int m_gestureCount;
    std::unique_ptr<CPendingGesture[]> m_pendingGestures;
    std::atomic<int> m_editCountdownLength{1};
    std::unique_ptr<CHostThreadInvoker> m_invoker;
    int m_guiValue;
    DSP::CFilterPropertiesVariations m_inputSnapshots;
    DSP::CDynamicParamsValues m_maxSlope;
    DSP::CDynamicParamsValues m_minSlope;
    // The display-name items watched, with the metadata that made each.
    std::vector<DataModel::IConstCaptureString*> m_displayNames;
    std::vector<const Runtime::IClonableNamedObjectsFactory*> m_displayNameSources;
    bool m_refreshPending = false;
    CPluginSetup m_storedSetup;
    CPackageInfo m_packageInfo;
    System::CCriticalSection m_paramLock;
    System::CCriticalSection m_outputsLock;
    bool m_hasDSPState = false;
    std::atomic<bool> m_stateResetPending{false};
    System::CCriticalSection m_outputValuesLock;
    CInputCurves m_inputCurves;
    CInputStrings m_inputStrings;
    CInputSurfaces m_inputSurfaces;
    CInputCustomProperties m_inputCustomProperties;
    std::vector<std::unique_ptr<DataModel::Objects::CCustomPropertyDelayLoadHandler>> m_delayLoadHandlers;
    CPrivateOutputParams m_privateOutputs;
    COutputCurves m_outputCurves;
    COutputStrings m_outputStrings;
    COutputSurfaces m_outputSurfaces;
    COutputCustomProperties m_outputCustomProperties;
    DSP::COutputDataSync m_ownOutputSync;
    CPluginOptions m_options;
    System::CPreciseCPUWatch m_cpuWatch;
    std::atomic<double> m_cpuAverage{0.0};
    std::atomic<double> m_cpuPeak{0.0};
    int m_cpuHoldCount = 0;
    bool m_cpuOverload = false;
    CMessageLoopReference m_loop;
    System::ITimerProvider* m_timers = nullptr;
    std::vector<Core::ICommand*> m_timerCommands;
    Core::TCommand<CAudioPluginInternalsBase> m_flushInputObjectsCommand;
    Core::TCommand<CAudioPluginInternalsBase> m_watchdogCommand;
    Core::TCommand<CAudioPluginInternalsBase> m_hostGesturesCommand;
    Core::TCommand<CAudioPluginInternalsBase> m_guiIdleCommand;
    Core::TCommand<CAudioPluginInternalsBase> m_inputsChangedCommand;
    Core::TCommand<CAudioPluginInternalsBase> m_reprepareCommand;
    Core::TCommand<CAudioPluginInternalsBase> m_purgeCustomPropertiesCommand;
    System::CMTEventProvider m_inputsChanged;
    Core::CEventProvider m_ioPrepared;
    Core::TCommand<CAudioPluginInternalsBase> m_displayChangedCommand;
    std::atomic<int> m_displayChanged{0};
    System::CLockableBool m_processingLock;
    std::atomic<bool> m_blockRan{false};
    std::atomic<bool> m_audioActive{true};
    int m_watchdogTicks = 0;
    std::atomic<Core::ICommand*> m_afterUpdate{nullptr};
    std::atomic<bool> m_restoring{false};
    std::atomic<bool> m_prepared{false};
    CAudioCustomPropInitFactory m_customPropInitFactory;
    std::vector<std::unique_ptr<DataModel::Objects::ICustomPropertyCallback>> m_customPropInits;
    CInputAdapters* m_inputAdapters = nullptr;
    COutputAdapters* m_outputAdapters = nullptr;
    std::mutex m_gestureDeliveryLock;
    bool m_firstBlockProcessed = false;
    bool m_pendingInputsApplied = false;
    bool m_paramChangesHandedOut = false;
    bool m_shutDown = false;

    // The "self_plugin" values: the factory enters the properties' metadata
    // before anything copies it, the values are made once the host is bound,
    // and the factory is cut at shutdown.
    void WrapSelfPluginMetadata();
    void BindSelfPlugins();
    void CutSelfPlugins();
    CSelfPluginFactory* m_selfPlugins = nullptr;

protected:
    // The refresh rate of the internals' own output sync and of the filter's.
    void SetOutputRefreshRate(double rate);

    // Preparation steps that the presets and MIDI layer supply: the return
    // to the initial state that a setup may ask for, and the reset of what
    // was last sent as MIDI so that the next publication sends every value.
    // Both run under the processing lock.
    virtual void ResetToInit() {}
    virtual void ResetSentMIDIValues() {}
};
} // namespace Orvik::Audio::Plugin
