#include "plugin/SaveXmlFile.h"

#include "foundation/serialization/CXmlDataObject.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::Audio::Plugin
{
bool SaveXmlFileReplacing(const Serialization::CXmlDataObject& document, const char* path)
{
    if (path == nullptr || *path == 0)
    {
        errno = ENOENT;
        return false;
    }
    // A temporary file of its own beside the file: two processes saving at
    // once each write their own, and each rename puts one whole file in place.
    const std::string pattern = std::string(path) + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
    {
        return false;
    }
    fchmod(descriptor, 0644);
    close(descriptor);
    errno = 0;
    if (!document.SaveFile(temporary.data()) || std::rename(temporary.data(), path) != 0)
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
