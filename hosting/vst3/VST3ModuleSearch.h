#pragma once

#include "system/CStringList.h"

#include <string>
#include <vector>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::System
{
class IFindFileCheck;
}

// Finding VST 3 modules in the plug-in folders without opening them. A module
// is a bundle folder or a regular file whose name ends in ".vst3"; the
// bounded walk of the plug-in folders does not enter bundles.
namespace Orvik::Audio::VST3Host
{
// Whether the absolute path names a bundle folder or a regular file.
bool IsVST3Module(const std::string& path);
// The folders of the ";"-separated list, normalised, empty pieces skipped.
System::CStringList SplitVST3Folders(const char* text);
// The first module under the folders (in list order, all in one plug-in
// folder walk) that has the name or, with a check, that the check accepts;
// "" when none. A walk cut at its bound logs its line to the log (may be
// null).
std::string FindVST3Module(const System::CStringList& folders, const std::string& name,
                           System::IFindFileCheck* check, Core::IMessageLog* log);
// Every module under the folder, in the order of the search.
void ListVST3Modules(const char* folder, std::vector<std::string>& modules, Core::IMessageLog* log);
} // namespace Orvik::Audio::VST3Host
