#pragma once

#include <string>

namespace Orvik::Audio::Plugin
{
// The three places the data paths start from: the plug-in's module file, the
// user's settings folder and the user's documents folder. Tests give
// temporary ones; an empty folder means the system knows none.
struct CDataRoots
{
    std::string moduleFile;
    std::string userSettingsFolder;
    std::string userDocumentsFolder;
};

// The roots of the running plug-in: the module that holds this code and the
// user's folders as the system reports them.
CDataRoots GetSystemDataRoots();
} // namespace Orvik::Audio::Plugin
