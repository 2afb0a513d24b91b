#pragma once

#include "hosting/IPresetFileFormat.h"

#include "datamodel/IFileLoader.h"
#include "datamodel/IFileSaver.h"
#include <string>

namespace Orvik::Audio::VSTHost
{
class CVSTEffectCaller;

// Loads and saves the program (".fxp") and bank (".fxb") files of one hosted
// effect. Usable while the effect is open.
class CVSTPresetFile : public virtual DataModel::IFileLoader,
                       public virtual DataModel::IFileSaver,
                       public virtual PluginHost::IPresetFileFormat
{
public:
    // The default folder is the user's documents folder, or its parent when
    // it does not exist.
    explicit CVSTPresetFile(CVSTEffectCaller& effect);

    const char* GetFileFilter() const override { return "*.fxp;*.fxb"; }
    const char* GetDefaultFolder() const override { return m_defaultFolder.c_str(); }

    // Reads the whole file (at most 64 MiB) and applies it; false for a file
    // that cannot be read or is malformed, and then nothing is applied.
    bool Load(const char* path) override;
    // Writes a bank when the path ends in ".fxb" (exactly), else a program.
    // The file is written beside the target under a temporary name and then
    // renamed over it: on any failure the previous file stays and the answer
    // is false.
    bool Save(const char* path) override;

private:
    CVSTEffectCaller& m_effect;
    std::string m_defaultFolder;
};
} // namespace Orvik::Audio::VSTHost
