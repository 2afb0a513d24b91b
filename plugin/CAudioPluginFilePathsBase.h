/*
 * Keeps one string for each path and returns it through the matching getter. The getters compute
 * nothing and check nothing on disk, so the answers are whatever the derived class stored. There
 * are no setters and no lock: a derived class has to fill the strings before other threads read
 * them.
 */
#pragma once

#include "foundation/core/CCharString.h"
#include "plugin/IAudioPluginDataPath.h"

namespace Orvik::Audio::Plugin
{
// The stored answers of the data paths, all empty until a derived class
// fills them.
class CAudioPluginFilePathsBase : public virtual IAudioPluginDataPath
{
public:
    // This and the other getters return a pointer taken from the member string. The caller does
    // not free it and should not keep it after the object is gone or the member is assigned again.
    const char* GetModelFilePath() const override { return m_modelFile.GetCString(); }
    const char* GetSharedModelFilePath() const override { return m_sharedModelFile.GetCString(); }
    const char* GetGlobalModelFilePath() const override { return m_globalModelFile.GetCString(); }
    const char* GetManualFilePath() const override { return m_manualFile.GetCString(); }
    const char* GetAboutFilePath() const override { return m_aboutFile.GetCString(); }
    const char* GetDefaultSkinFilePath() const override { return m_defaultSkinFile.GetCString(); }
    const char* GetDataFolderPath() const override { return m_dataFolder.GetCString(); }
    const char* GetFactoryPresetsFolderPath() const override { return m_factoryPresetsFolder.GetCString(); }
    const char* GetFactorySkinsFolderPath() const override { return m_factorySkinsFolder.GetCString(); }
    const char* GetLegalFolderPath() const override { return m_legalFolder.GetCString(); }
    const char* GetGlobalSettingsFilePath() const override { return m_globalSettingsFile.GetCString(); }
    const char* GetSettingsFolderPath() const override { return m_settingsFolder.GetCString(); }
    const char* GetUserDataFolderPath() const override { return m_userDataFolder.GetCString(); }
    const char* GetUserPresetsFolderPath() const override { return m_userPresetsFolder.GetCString(); }
    const char* GetUserSkinsFolderPath() const override { return m_userSkinsFolder.GetCString(); }
    const char* GetProductIdentifier() const override { return m_productIdentifier.GetCString(); }

protected:
    // Protected, so that a derived constructor can write these directly, as
    // CAudioPluginDllFilePaths does.
    Core::CCharString m_modelFile;
    Core::CCharString m_sharedModelFile;
    Core::CCharString m_globalModelFile;
    Core::CCharString m_manualFile;
    Core::CCharString m_aboutFile;
    Core::CCharString m_defaultSkinFile;
    Core::CCharString m_factorySkinsFolder;
    Core::CCharString m_factoryPresetsFolder;
    Core::CCharString m_dataFolder;
    Core::CCharString m_legalFolder;
    // This and the settings folder are filled together or both left empty.
    Core::CCharString m_globalSettingsFile;
    Core::CCharString m_settingsFolder;
    Core::CCharString m_userDataFolder;
    Core::CCharString m_userPresetsFolder;
    Core::CCharString m_userSkinsFolder;
    // Not a path but a text joined from names.
    Core::CCharString m_productIdentifier;
};
} // namespace Orvik::Audio::Plugin
