#pragma once

#include "dsp/CFilterProductInfo.h"
#include "foundation/containers/IVector.h"
#include "foundation/coreutilities/TDynamicCollection.h"
#include "hosting/modules/PluginModule.h"
#include "hosting/vst3/CVST3AudioProcessor.h"
#include "hosting/vst3/CVST3ComponentHandler.h"
#include "hosting/vst3/CVST3EditorAdapter.h"
#include "hosting/vst3/CVST3Guard.h"
#include "hosting/vst3/CVST3HostApplication.h"
#include "hosting/vst3/CVST3Preset.h"
#include "hosting/vst3/CVST3PresetFile.h"
#include "hosting/vst3/FUID.h"
#include "plugin/IAudioPlugin.h"

#include <memory>

namespace Orvik::Audio::VST3Host
{
using CVST3Presets =
    CoreUtilities::TDynamicCollection<CVST3Preset, Plugin::IPreset, Containers::IVector<Plugin::IPreset>>;

// One loaded VST 3 plug-in instance: component, controller (or none) and
// their connection, the processor, the programs as presets and the state
// record. It owns one load of the module and gives it back last, after
// everything of the plug-in is switched off, terminated and released.
class CVST3PluginAdapter : public virtual Plugin::IAudioPlugin
{
public:
    // Takes its own references on the plug-in's objects and takes over the
    // host application and one load of the module.
    CVST3PluginAdapter(OrvikExt::VST3::IComponent* component, OrvikExt::VST3::IAudioProcessor* processor,
                       OrvikExt::VST3::IEditController* controller,
                       TVST3Ptr<CVST3HostApplication> application, const FUID& classID,
                       PluginHost::PluginModule module, const DSP::CFilterProductInfo& info);
    ~CVST3PluginAdapter() override;
    CVST3PluginAdapter(const CVST3PluginAdapter&) = delete;
    CVST3PluginAdapter& operator=(const CVST3PluginAdapter&) = delete;

    const DSP::IConstFilterProductInfo& GetInfo() const override { return m_info; }
    CVST3AudioProcessor& GetProcessor() override { return *m_processor; }
    // The editor adapter, or null when the plug-in has no view an X window
    // can hold.
    Plugin::IPluginEditor* GetEditor() override { return m_editor.Get(); }
    Containers::IVector<Plugin::IPreset>& GetPresets() override { return m_presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return m_presetFile.get(); }
    DataModel::IFileSaver* GetPresetFileSaver() override { return m_presetFile.get(); }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

    const FUID& GetClassID() const { return m_classID; }
    bool HasController() const { return static_cast<bool>(m_controller); }
    // Whether a call into the plug-in threw: it is then called no more.
    bool HasFailed() const { return m_guard.IsFailed(); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    void Connect(bool connect);
    void BuildPresets();
    void CreateEditor();

    DSP::CFilterProductInfo m_info;
    PluginHost::PluginModule m_module;
    mutable CVST3Guard m_guard;
    TVST3Ptr<OrvikExt::VST3::IComponent> m_component;
    TVST3Ptr<OrvikExt::VST3::IEditController> m_controller;
    std::unique_ptr<CVST3AudioProcessor> m_processor;
    TVST3Ptr<CVST3HostApplication> m_application;
    TVST3Ptr<CVST3ComponentHandler> m_handler;
    TVST3Ptr<CVST3EditorAdapter> m_editor;
    FUID m_classID;
    CVST3Presets m_presets;
    std::unique_ptr<CVST3PresetFile> m_presetFile;
};
} // namespace Orvik::Audio::VST3Host
