#pragma once

#include "datamodel/IFileLoader.h"
#include "datamodel/IFileSaver.h"
#include "hosting/IPresetFileFormat.h"
#include "hosting/vst3/FUID.h"

#include <string>

namespace OrvikExt::VST3
{
class IComponent;
class IEditController;
} // namespace OrvikExt::VST3

namespace Orvik::Audio::VST3Host
{
class CVST3Guard;

// Loads and saves the ".vstpreset" files of one hosted VST 3 plug-in
// instance. The component and controller are not owned; calls into them go
// through the instance's guard.
class CVST3PresetFile : public virtual DataModel::IFileLoader,
                        public virtual DataModel::IFileSaver,
                        public virtual PluginHost::IPresetFileFormat
{
public:
    // The default folder is "VST3 Presets" in the user's documents folder,
    // or the documents folder when that does not exist.
    CVST3PresetFile(CVST3Guard& guard, const FUID& classID, OrvikExt::VST3::IComponent* component,
                    OrvikExt::VST3::IEditController* controller);

    const char* GetFileFilter() const override { return "*.vstpreset"; }
    const char* GetDefaultFolder() const override { return m_defaultFolder.c_str(); }

    // Reads the whole file (at most 64 MiB) and checks all of it before the
    // plug-in sees any state: false, with nothing applied, for a file that
    // cannot be read, is malformed or belongs to another class.
    bool Load(const char* path) override;
    // Writes the file beside the target under a temporary name and renames
    // it over the target: on any failure the previous file stays and the
    // answer is false.
    bool Save(const char* path) override;

private:
    CVST3Guard& m_guard;
    OrvikExt::VST3::IComponent* m_component;
    OrvikExt::VST3::IEditController* m_controller;
    FUID m_classID;
    std::string m_defaultFolder;
};
} // namespace Orvik::Audio::VST3Host
