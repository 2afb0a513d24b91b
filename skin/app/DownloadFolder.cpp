/*
 * Derives one path from the first write folder and returns it only if it is, or can be made, a
 * real directory.
 */
#include "skin/app/DownloadFolder.h"

#include "system/CAllowedFolders.h"
#include "system/Folders.h"

#include <sys/stat.h>

namespace Orvik::AppEngine
{
std::string GetDownloadFolder(const System::CAllowedFolders& folders)
{
    const std::string& data = folders.GetFirstWriteFolder();
    if (data.empty())
    {
        return "";
    }
    // Both "/data" and "/data/" give "/data/Downloads".
    const std::string folder = data + (data.back() == '/' ? "" : "/") + "Downloads";
    if (!folders.MayWrite(folder.c_str()))
    {
        return "";
    }
    struct stat info;
    // lstat looks at the entry itself, so a link to a directory fails the S_ISDIR test and yields
    // "".
    if (lstat(folder.c_str(), &info) == 0)
    {
        return S_ISDIR(info.st_mode) ? folder : "";
    }
    return System::CreateFolder(folder.c_str()) ? folder : "";
}
} // namespace Orvik::AppEngine
