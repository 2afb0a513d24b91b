#pragma once

#include "system/CStringList.h"

#include <string>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Audio::VSTHost
{
// The file extension of VST 2 modules, without the dot: "so".
const char* GetVSTPluginFileExtension();
// The existing ones of the usual VST 2 folders (~/.vst, ~/.lxvst,
// /usr/local/lib/vst, /usr/local/lib/lxvst, /usr/lib/vst, /usr/lib/lxvst),
// joined with ";"; "" when none exists.
std::string GetDefaultVSTPluginsFolder();
// The same, computed once for the process on first use.
const std::string& GetCachedDefaultVSTPluginsFolder();

// The folder setting is outside data: its text gives at most this many
// folders, each at most kMaxFolderBytes long.
inline constexpr int kMaxPluginFolders = 64;
inline constexpr std::size_t kMaxFolderBytes = 4096;
// Splits the ";"-separated text into normalised folders, skipping empty
// pieces; pieces beyond the limits are dropped with one line to the log.
System::CStringList SplitPluginFolders(const char* text, Core::IMessageLog* log);
} // namespace Orvik::Audio::VSTHost
