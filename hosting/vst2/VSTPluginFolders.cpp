/*
 * Finds the standard plug-in folders that exist and turns a folder setting into a bounded list.
 * Both sides use ";" as the separator, so the text that the default search builds can be split by
 * SplitPluginFolders.
 */
#include "hosting/vst2/VSTPluginFolders.h"

#include "foundation/core/IMessageLog.h"
#include "system/Folders.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace Orvik::Audio::VSTHost
{
const char* GetVSTPluginFileExtension()
{
    return "so";
}

std::string GetDefaultVSTPluginsFolder()
{
    const char* home = std::getenv("HOME");
    std::string folders;
    auto add = [&](const std::string& folder)
    {
        if (System::FolderExists(folder.c_str()))
        {
            folders += (folders.empty() ? "" : ";") + folder;
        }
    };
    // A relative or empty HOME would make the search depend on the working directory, so the two
    // home folders are then left out.
    if (home != nullptr && home[0] == '/')
    {
        add(std::string(home) + "/.vst");
        add(std::string(home) + "/.lxvst");
    }
    for (const char* folder :
         {"/usr/local/lib/vst", "/usr/local/lib/lxvst", "/usr/lib/vst", "/usr/lib/lxvst"})
    {
        add(folder);
    }
    return folders;
}

const std::string& GetCachedDefaultVSTPluginsFolder()
{
    static const std::string folders = GetDefaultVSTPluginsFolder();
    return folders;
}

System::CStringList SplitPluginFolders(const char* text, Core::IMessageLog* log)
{
    System::CStringList folders;
    std::string_view rest = text != nullptr ? text : "";
    bool cut = false;
    while (!rest.empty())
    {
        // Without a further ";" find gives npos, which min turns into the rest's length, making
        // the last piece run to the end.
        const std::size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view piece = rest.substr(0, end);
        rest.remove_prefix(end == rest.size() ? end : end + 1);
        if (piece.size() > kMaxFolderBytes || folders.GetCount() == kMaxPluginFolders)
        {
            // Empty pieces do not count as a loss: a trailing ";" after the 64th folder brings no
            // warning.
            cut = cut || !piece.empty();
            continue;
        }
        folders.AddSplit(std::string(piece).c_str(), ';');
    }
    if (cut && log != nullptr)
    {
        const std::string line = "The VST plug-in folder setting names more than " +
                                 std::to_string(kMaxPluginFolders) + " folders or a folder longer than " +
                                 std::to_string(kMaxFolderBytes) + " bytes; the rest is ignored.";
        log->Log(Core::IMessageLog::WarningLevel, line.c_str(), 0);
    }
    return folders;
}
} // namespace Orvik::Audio::VSTHost
