#pragma once

#include "plugin/CAudioPluginFilePathsBase.h"
#include "plugin/CDataRoots.h"

namespace Orvik::Audio::Plugin
{
class IPackageInfo;

// The data paths of a plug-in that is a module file. Beside the module
// "<module name> data" holds the installed content (never written); the
// user's documents hold "<vendor>/<product>/<third name>/" with "Skins/" and
// "Presets/"; the user's settings folder holds "<vendor>/<module name>/" with
// "global.pref". The user and settings folders are created here; failures
// to create them are ignored (later file operations fail where they are
// made). Without a documents folder the three user paths stay empty.
class CAudioPluginDllFilePaths : public CAudioPluginFilePathsBase
{
public:
    // The vendor defaults to "Tarnwell Audio", the product folder to the
    // module name; the package may be null.
    explicit CAudioPluginDllFilePaths(const IPackageInfo* package,
                                      const CDataRoots& roots = GetSystemDataRoots());
};
} // namespace Orvik::Audio::Plugin
