#pragma once

#include "foundation/containers/IVector.h"

namespace Orvik::Core
{
class IEventProvider;
class ILock;
} // namespace Orvik::Core

namespace Orvik::Audio::Plugin
{
class IPreset;
struct CPresetFolder;

// The presets of a plug-in instance: the factory presets beside the module
// and the user presets in the user's folder ("*.preset" files, sub-folders
// first, then files, by stem), one combined index over both lists (factory
// first), the current preset and the user default "Default.preset".
class IPresetsManager
{
public:
    virtual const Containers::IVector<IPreset>& GetFactoryPresets() = 0;
    virtual const CPresetFolder& GetFactoryFolders() = 0;
    virtual const Containers::IVector<IPreset>& GetUserPresets() = 0;
    virtual const CPresetFolder& GetUserFolders() = 0;
    virtual void RescanPresets() = 0;
    // Held while reading the lists, their folders or a preset of them: a
    // rescan on another thread replaces them.
    virtual Core::ILock& GetPresetsLock() = 0;
    // New copies that the caller frees with array delete.
    virtual char* GetPresetName() = 0;
    virtual char* GetPresetFilePath() = 0;
    // -1 when the current preset is in neither list.
    virtual int GetCurrentPresetIndex() = 0;
    // Both wrap around the combined list.
    virtual bool LoadPreviousPreset() = 0;
    virtual bool LoadNextPreset() = 0;
    virtual Core::IEventProvider& GetPresetChangedEvent() = 0;
    // Fires on the loading thread after every completed preset load, the
    // current preset's again included, and after a host's state restore;
    // null for a manager that tells none.
    virtual Core::IEventProvider* GetPresetLoadedEvent() { return nullptr; }
    virtual void SetPresetFilePath(const char* path) = 0;
    // Context null: "Init" for the user default file, else "Preset".
    virtual bool SavePreset(const char* path, const char* context) = 0;
    virtual bool LoadPresetFile(const char* path, const char* context) = 0;
    virtual bool SaveAsUserDefault() = 0;
    virtual bool LoadDefault() = 0;
    virtual void ClearUserDefault() = 0;
    virtual ~IPresetsManager() = default;
};
} // namespace Orvik::Audio::Plugin
