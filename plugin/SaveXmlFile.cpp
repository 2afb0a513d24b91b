#include "plugin/SaveXmlFile.h"

#include "foundation/serialization/CXmlDataObject.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kMaxLinkSteps = 40;
}

std::string FollowLinks(const std::string& path)
{
    std::filesystem::path current(path);
    for (int step = 0; step < kMaxLinkSteps; ++step)
    {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
        {
            return current.string();
        }
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
        {
            return current.string();
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return path;
}

bool SaveXmlFileReplacing(const Serialization::CXmlDataObject& document, const char* path)
{
    if (path == nullptr || *path == 0)
    {
        errno = ENOENT;
        return false;
    }
    // The rename replaces the file the link leads to, not the link.
    const std::string target = FollowLinks(path);
    // A temporary file of its own beside the file: two processes saving at
    // once each write their own, and each rename puts one whole file in place.
    const std::string pattern = target + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
    {
        return false;
    }
    // The file replaced keeps its mode, and its owner where this process may
    // give it; a new file is readable by all.
    struct stat replaced = {};
    if (stat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
    {
        fchmod(descriptor, replaced.st_mode & 07777);
        if (fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0)
        {
            // Another owner is for a privileged process to give.
        }
    }
    else
    {
        fchmod(descriptor, 0644);
    }
    close(descriptor);
    errno = 0;
    if (!document.SaveFile(temporary.data()) || std::rename(temporary.data(), target.c_str()) != 0)
    {
        // A document that cannot be printed fails without a system error.
        const int error = errno != 0 ? errno : EIO;
        std::remove(temporary.data());
        errno = error;
        return false;
    }
    return true;
}
} // namespace Orvik::Audio::Plugin
