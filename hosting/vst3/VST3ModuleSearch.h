#pragma once

#include "system/CStringList.h"

#include <string>
#include <vector>

namespace Orvik::System
{
class IFindFileCheck;
}

// Finding VST 3 modules in the plug-in folders without opening them. A module
// is a bundle folder or a single file whose name ends in ".vst3"; the walk
// does not enter bundles, follows no linked folders and is bounded in depth
// and in the entries it looks at, so that a deep or huge folder tree ends.
namespace Orvik::Audio::VST3Host
{
inline constexpr int kMaxVST3SearchDepth = 16;
inline constexpr long kMaxVST3SearchEntries = 100000;

// Whether the absolute path names a bundle folder or a file.
bool IsVST3Module(const std::string& path);
// The folders of the ";"-separated list, normalised, empty pieces skipped.
System::CStringList SplitVST3Folders(const char* text);
// The first module under the folders (in list order, each walked depth
// first in name order) that has the name or, with a check, that the check
// accepts; "" when none.
std::string FindVST3Module(const System::CStringList& folders, const std::string& name,
                           System::IFindFileCheck* check);
// Every module under the folder, in the order of the search.
void ListVST3Modules(const char* folder, std::vector<std::string>& modules);
} // namespace Orvik::Audio::VST3Host
