/*
 * Fills a SkinFolder from a directory on disk. ListSkinFiles sets one budget and passes it by
 * reference through ListSkinFolder, so the top folder and its sub-folders draw on the same limit.
 * Each accepted file takes one from the budget, and sub-folders are walked without further
 * recursion, which keeps the tree one level deep.
 */
#include "plugin/gui/controller/SkinFile.h"

#include "plugin/gui/controller/SkinPaths.h"

#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"
#include "system/CSortedDirectoryWalker.h"

#include <cctype>
#include <cstring>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kSkinExtension = ".xml";
// Whole names, byte by byte.
constexpr int kSortByName = 0;

// Cuts at the last dot only: "blue.v2.xml" gives "Blue.v2".
std::string SkinDisplayName(const char* name)
{
    std::string display(name);
    const std::string::size_type dot = display.rfind('.');
    if (dot != std::string::npos)
        display.erase(dot);
    // The name ".xml" leaves nothing after the cut. The cast to unsigned char is needed because
    // toupper is undefined for negative values other than EOF.
    if (!display.empty())
        display[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(display[0])));
    return display;
}

// Looks at the last dot, so "a.xml.bak" is refused.
bool IsSkinFileName(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && std::strcmp(dot, kSkinExtension) == 0;
}

std::string JoinedSkinPath(const std::string& folder, const char* name)
{
    Core::CCharString path(folder.c_str());
    System::AppendPathComponent(path, name);
    return path.GetCString();
}

int ListSkinFolder(const std::string& folderPath, SkinFolder& folder, bool recursion, int& budget)
{
    int count = 0;
    System::CSortedDirectoryWalker walker(folderPath.c_str(), kSortByName);
    for (walker.Reset(); !walker.IsDone() && budget > 0; walker.Next())
    {
        const char* name = walker.GetValue();
        if (!walker.IsFolder())
        {
            std::string path = JoinedSkinPath(folderPath, name);
            if (!IsSkinFileName(name) || !IsExistingFile(path))
                continue;
            folder.files.push_back(SkinFile{SkinDisplayName(name), std::move(path)});
            --budget;
            ++count;
            continue;
        }
        // Following "." or ".." would list this folder again or its parent.
        if (!recursion || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        SkinFolder sub;
        sub.name = SkinDisplayName(name);
        const int found = ListSkinFolder(JoinedSkinPath(folderPath, name), sub, false, budget);
        // A folder "dark" holding just "main.xml" becomes one file shown as "Dark"; a folder
        // without skins adds nothing.
        if (found == 1)
        {
            sub.files.front().displayName = sub.name;
            folder.files.push_back(std::move(sub.files.front()));
        }
        else if (found > 1)
        {
            folder.subfolders.push_back(std::move(sub));
        }
        count += found;
    }
    return count;
}
} // namespace

int ListSkinFiles(const std::string& folderPath, SkinFolder& folder, bool recursion)
{
    if (folderPath.empty())
        return 0;
    int budget = kMaxSkinFiles;
    return ListSkinFolder(folderPath, folder, recursion, budget);
}
} // namespace Orvik::Audio::Plugin
