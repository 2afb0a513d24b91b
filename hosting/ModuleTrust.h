#pragma once

#include "system/CStringList.h"

#include <string>

// When restored data may run a module's code: stored data (a state, a
// preset, an undo step, a paste, a rebuild) names modules, and loading one
// runs its code. A restore loads a module only when its real path lies inside
// a plug-in folder, or when the user chose that very file in a dialog of this
// process.
namespace Orvik::Audio::PluginHost
{
// The path with every link resolved, "." and ".." folded; "" when it names
// nothing.
std::string GetRealModulePath(const char* path);
// Whether the module's real path lies inside the real path of one of the
// folders.
bool IsModuleInsideFolders(const char* path, const System::CStringList& folders);
// Remembers, for the life of the process, a module the user chose in a dialog.
void AddUserChosenModule(const char* path);
bool IsUserChosenModule(const char* path);
// Inside the folders or chosen by the user.
bool MayRestoreModule(const char* path, const System::CStringList& folders);
} // namespace Orvik::Audio::PluginHost
