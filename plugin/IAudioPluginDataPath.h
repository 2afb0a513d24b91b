#pragma once

namespace Orvik::Audio::Plugin
{
// Every file and folder that the plug-in reads or writes on its own account.
// Texts are never null (possibly empty) and live as long as the object;
// folder paths end with one '/'.
class IAudioPluginDataPath
{
public:
    virtual const char* GetModelFilePath() const = 0;
    virtual const char* GetSharedModelFilePath() const = 0;
    virtual const char* GetGlobalModelFilePath() const = 0;
    virtual const char* GetManualFilePath() const = 0;
    virtual const char* GetAboutFilePath() const = 0;
    virtual const char* GetDefaultSkinFilePath() const = 0;
    // The factory data folder itself, without a trailing '/'.
    virtual const char* GetDataFolderPath() const = 0;
    virtual const char* GetFactoryPresetsFolderPath() const = 0;
    virtual const char* GetFactorySkinsFolderPath() const = 0;
    virtual const char* GetLegalFolderPath() const = 0;
    virtual const char* GetGlobalSettingsFilePath() const = 0;
    virtual const char* GetSettingsFolderPath() const = 0;
    virtual const char* GetUserDataFolderPath() const = 0;
    virtual const char* GetUserPresetsFolderPath() const = 0;
    virtual const char* GetUserSkinsFolderPath() const = 0;
    // Vendor, "_", product name, "_", third name.
    virtual const char* GetProductIdentifier() const = 0;
    virtual ~IAudioPluginDataPath() = default;
};
} // namespace Orvik::Audio::Plugin
