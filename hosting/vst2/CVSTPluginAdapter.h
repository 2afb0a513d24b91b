#pragma once

#include "dsp/CFilterProductInfo.h"
#include "foundation/containers/IVector.h"
#include "foundation/coreutilities/TDynamicCollection.h"
#include "foundation/serialization/ISerializable.h"
#include "hosting/modules/PluginModule.h"
#include "hosting/vst2/CVSTAdapterLink.h"
#include "hosting/vst2/CVSTAudioProcessor.h"
#include "hosting/vst2/CVSTEditorAdapter.h"
#include "hosting/vst2/CVSTEffectCaller.h"
#include "hosting/vst2/CVSTPreset.h"
#include "hosting/vst2/CVSTPresetFile.h"
#include "plugin/IAudioPlugin.h"

#include <chrono>
#include <memory>

namespace Orvik::Audio::VSTHost
{
using CVSTPresets =
    CoreUtilities::TDynamicCollection<CVSTPreset, Plugin::IPreset, Containers::IVector<Plugin::IPreset>>;

// One open VST 2 effect as a plug-in instance: owns the module and the
// effect, describes the product from the effect's answers, and owns the
// processor, the programs and the program and bank file object. Its state
// record is written and read through the serializable views.
class CVSTPluginAdapter : public virtual Plugin::IAudioPlugin
{
public:
    // Takes over the effect (already checked) and one load of the module.
    // The host callback answers with its defaults until the processor and
    // the editor adapter exist, and again once the destructor closed the
    // effect. A construction that throws closes the effect and lets go of
    // the module as the destructor does.
    CVSTPluginAdapter(OrvikExt::VSTPlugin::AEffect* effect, Audio::PluginHost::PluginModule module,
                      const char* fallbackName);
    // Closes the editor for good, stops a started effect, closes it, waits
    // for the host calls that reach the processor or the editor adapter,
    // then deletes the editor adapter and frees the module. Calls still in
    // flight after kCallsInFlightBound keep what they reach: the processor,
    // the editor adapter, the effect caller and the module stay loaded for
    // good, with one log line.
    ~CVSTPluginAdapter() override;
    CVSTPluginAdapter(const CVSTPluginAdapter&) = delete;
    CVSTPluginAdapter& operator=(const CVSTPluginAdapter&) = delete;

    static constexpr std::chrono::milliseconds kCallsInFlightBound{1000};
    // For the tests of a construction that fails: called, when set, once
    // host calls reach the new instance and before it describes itself.
    static inline void (*s_constructionFault)() = nullptr;

    const DSP::IConstFilterProductInfo& GetInfo() const override { return m_info; }
    CVSTAudioProcessor& GetProcessor() override { return *m_processor; }
    // Null for an effect without an editor.
    CVSTEditorAdapter* GetEditor() override { return m_editor.get(); }
    Containers::IVector<Plugin::IPreset>& GetPresets() override { return m_presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return m_presetFile.get(); }
    DataModel::IFileSaver* GetPresetFileSaver() override { return m_presetFile.get(); }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }
    std::int32_t GetUniqueID() const;
    // Whether a call into the effect threw: it is then called no more.
    bool HasFailed() const { return m_caller->IsFailed(); }
    CVSTEffectCaller& GetCaller() { return *m_caller; }
    // The version of the last state record read; 2 until one is read.
    int GetStateVersion() const { return m_stateVersion; }
    // Where the state and the processor tell what they refused or changed,
    // under the plug-in's name; the log outlives the adapter.
    void SetMessageLog(Core::IMessageLog* log)
    {
        m_log = log;
        m_processor->SetMessageLog(log, m_info.GetName());
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    void Describe(const char* fallbackName, std::int32_t flags);
    // The destructor's work, also for a construction that failed after it
    // took over the effect (parts not made yet are null).
    void Shut() noexcept;
    bool WriteState(Serialization::IWriteDataStream& stream) const;
    bool ReadState(const Serialization::IReadDataStream& stream);
    // One line on the state, "text" then "detail"; never throws.
    void LogState(const char* text, const char* detail) const noexcept;
    // The line on an instance kept for host calls still in flight.
    void LogKept() const noexcept;

    DSP::CFilterProductInfo m_info;
    Audio::PluginHost::PluginModule m_module;
    // On the heap, as the processor and the editor adapter: host calls in
    // flight may outlive the adapter.
    std::unique_ptr<CVSTEffectCaller> m_caller;
    CVSTAdapterLink* m_link = nullptr;
    std::unique_ptr<CVSTAudioProcessor> m_processor;
    std::unique_ptr<CVSTEditorAdapter> m_editor;
    int m_stateVersion = 2;
    CVSTPresets m_presets;
    std::unique_ptr<CVSTPresetFile> m_presetFile;
    Core::IMessageLog* m_log = nullptr;
};
} // namespace Orvik::Audio::VSTHost
