#pragma once

#include "plugin/IAudioPlugin.h"

#include "foundation/core/TCommand.h"
#include "system/CMTEventProvider.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
class CAudioPluginInternalsBase;
class CSelfPluginFactory;

// The running plug-in seen as a hosted plug-in instance, for the values of
// its "self_plugin" custom properties: descriptions, latency, tail, bypass
// (parameter 0), parameters and state. Its processor never processes; it has
// no editor and no preset files. Made by the self-plug-in factory, which
// detaches every live wrapper when the internals shut down: a detached
// wrapper answers empty descriptions and touches nothing.
class CAudioPluginCoreWrapper : public virtual IAudioPlugin
{
public:
    explicit CAudioPluginCoreWrapper(CSelfPluginFactory& factory);
    CAudioPluginCoreWrapper(const CAudioPluginCoreWrapper&) = delete;
    CAudioPluginCoreWrapper& operator=(const CAudioPluginCoreWrapper&) = delete;
    ~CAudioPluginCoreWrapper() override;

    const DSP::IConstFilterProductInfo& GetInfo() const override;
    IAudioProcessor& GetProcessor() override { return m_processor; }
    IPluginEditor* GetEditor() override { return nullptr; }
    Containers::IVector<IPreset>& GetPresets() override;
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    IPresetsManager* GetPresetsManager() override;

    // The internals' state; false (nothing written or read) while the
    // internals' own state is being written or read on this thread, or once
    // detached.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Called by the factory, under its lock, when the internals shut down.
    void Detach();

private:
    class CAudioProcessor : public virtual IAudioProcessor
    {
    public:
        explicit CAudioProcessor(CAudioPluginInternalsBase* internals);
        CAudioProcessor(const CAudioProcessor&) = delete;
        CAudioProcessor& operator=(const CAudioProcessor&) = delete;
        ~CAudioProcessor() override;

        const DSP::IProcessInfo& GetProcessInfo() const override;
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
        int GetTailSize() const override;
        int GetLatency() const override;
        void Prepare(double, const DSP::ProcessingSetup&) override {}
        void Start() override {}
        void Process(const DSP::ProcessContext&) override {}
        void Idle() override {}
        void Stop() override {}
        void SetBypass(bool bypassed) override;
        bool IsBypassed() const override { return m_bypassed.load(); }
        Core::IEventProvider* GetBypassChangedEvent() override { return &m_bypassChanged; }
        const CParams& GetParams() const override;
        CParams& GetParams() override;
        const CStringParams* GetStringParams() const override;
        CStringParams* GetStringParams() override;
        void SetParameterValue(int index, double value) override;

        void Detach();

    private:
        void OnBypassParameter();
        DataModel::ICaptureParam* BypassParameter() const;

        std::atomic<CAudioPluginInternalsBase*> m_internals;
        CParams* m_parameters;
        std::atomic<bool> m_bypassed{false};
        System::CMTEventProvider m_bypassChanged;
        Core::TCommand<CAudioProcessor> m_onBypassParameter;
    };

    CSelfPluginFactory& m_factory;
    std::atomic<CAudioPluginInternalsBase*> m_internals;
    CAudioProcessor m_processor;
};
} // namespace Orvik::Audio::Plugin
