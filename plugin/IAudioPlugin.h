#pragma once

#include "plugin/IAudioProcessor.h"
#include "plugin/IPluginEditor.h"
#include "plugin/IPreset.h"

#include "dsp/IConstFilterProductInfo.h"

#include "foundation/containers/IVector.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/ISerializable.h"

namespace Orvik::DataModel
{
class IFileLoader;
class IFileSaver;
} // namespace Orvik::DataModel

namespace Orvik::Audio::Plugin
{
class IPresetsManager;

// One plug-in instance, hosted or the running plug-in itself. Its whole
// state (own state, bypass, program) is written and read through the
// serializable views. It owns its processor, editor, presets and preset file
// loader and saver; deleting it unloads the instance.
class IAudioPlugin : public virtual Serialization::ISerializable
{
public:
    // Never null.
    virtual const DSP::IConstFilterProductInfo& GetInfo() const = 0;
    virtual IAudioProcessor& GetProcessor() = 0;
    // Null without an editor.
    virtual IPluginEditor* GetEditor() = 0;
    // Empty without programs.
    virtual Containers::IVector<IPreset>& GetPresets() = 0;
    // Null when the format has no preset files.
    virtual DataModel::IFileLoader* GetPresetFileLoader() = 0;
    virtual DataModel::IFileSaver* GetPresetFileSaver() = 0;
    // The running plug-in's presets; null for hosted plug-ins.
    virtual IPresetsManager* GetPresetsManager() = 0;
};
} // namespace Orvik::Audio::Plugin

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::Plugin::IAudioPlugin>
{
    static constexpr const char* Name = "IAudioPlugin";
    static constexpr const char* Id = "{E900AD5C-B0A3-480f-A963-328411029EE6}";
};
} // namespace Orvik::Runtime
