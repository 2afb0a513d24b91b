/*
 * Searches folder trees for entries whose name ends in ".vst3", and tests or splits paths given as
 * text. ModuleWalk does the filtering and hands each hit to a visitor: the one in FindVST3Module
 * stops at the first match, while the one in ListVST3Modules collects and carries on.
 */
#include "hosting/vst3/VST3ModuleSearch.h"

#include "foundation/coreutilities/Paths.h"
#include "hosting/modules/CPluginFolderWalk.h"
#include "system/IFindFileCheck.h"

#include <sys/stat.h>

#include <functional>
#include <string_view>

namespace Orvik::Audio::VST3Host
{
namespace
{
using PluginHost::CPluginFolderWalk;

bool HasVST3Extension(const std::string& name)
{
    constexpr std::string_view extension = ".vst3";
    // The match is case-sensitive, so "a.VST3" is not a module.
    return name.size() > extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// A walk handing each module's folder and name to the visitor until it
// answers true; bundles are not entered.
CPluginFolderWalk ModuleWalk(std::function<bool(const std::string&, const std::string&)> visit,
                             Core::IMessageLog* log)
{
    return CPluginFolderWalk(
        [visit = std::move(visit)](const std::string& folder, const std::string& name, bool isFolder)
        {
            // The name is tested before the folder flag; the other way round, a bundle would be
            // entered and not reported.
            if (HasVST3Extension(name))
                return visit(folder, name) ? CPluginFolderWalk::EStep::kStop
                                           : CPluginFolderWalk::EStep::kNext;
            return isFolder ? CPluginFolderWalk::EStep::kEnter : CPluginFolderWalk::EStep::kNext;
        },
        log);
}
} // namespace

bool IsVST3Module(const std::string& path)
{
    struct stat info
    {
    };
    // stat follows symbolic links, so a link counts as what it points to. The extension is not
    // tested here.
    return System::IsAbsolutePath(path.c_str()) && ::stat(path.c_str(), &info) == 0 &&
           (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode));
}

System::CStringList SplitVST3Folders(const char* text)
{
    System::CStringList folders;
    folders.AddSplit(text != nullptr ? text : "", ';');
    return folders;
}

std::string FindVST3Module(const System::CStringList& folders, const std::string& name,
                           System::IFindFileCheck* check, Core::IMessageLog* log)
{
    std::string found;
    // The visitor refers to found, check and name by reference, so the walk must not outlive this
    // call.
    CPluginFolderWalk walk = ModuleWalk(
        [&](const std::string& folder, const std::string& candidate)
        {
            // A given check decides alone, and name is then not compared.
            if (check != nullptr ? check->Check(folder.c_str(), candidate.c_str()) : candidate == name)
            {
                found = folder + "/" + candidate;
                return true;
            }
            return false;
        },
        log);
    // A hit fills found, which keeps the later folders from being walked.
    for (int index = 0; index < folders.GetCount() && found.empty(); ++index)
    {
        walk.Walk(folders.GetAt(index));
    }
    return found;
}

void ListVST3Modules(const char* folder, std::vector<std::string>& modules, Core::IMessageLog* log)
{
    CPluginFolderWalk walk = ModuleWalk(
        [&](const std::string& parent, const std::string& name)
        {
            modules.push_back(parent + "/" + name);
            // False becomes kNext, so the walk goes on after each module.
            return false;
        },
        log);
    walk.Walk(folder != nullptr ? folder : "");
}
} // namespace Orvik::Audio::VST3Host
