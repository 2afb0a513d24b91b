/*
 * Picks the folder for temporary files and creates uniquely named files, returning each path as a
 * new[] copy.
 */
#include "system/platform/TempFiles.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::System
{
namespace
{
char* DuplicateFolder(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
} // namespace

char* GetTempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    struct stat status
    {
    };
    // A relative TMPDIR is passed over, as its meaning would change with the current folder.
    if (folder != nullptr && folder[0] == '/' && stat(folder, &status) == 0 && S_ISDIR(status.st_mode))
    {
        return DuplicateFolder(folder);
    }
    return DuplicateFolder("/tmp");
}

char* CreateTempFile(const char* folder, const char* prefix)
{
    if (folder == nullptr || folder[0] == '\0' || (prefix != nullptr && std::strchr(prefix, '/') != nullptr))
    {
        return nullptr;
    }
    std::string path = folder;
    if (path.back() != '/')
    {
        path += '/';
    }
    path += prefix != nullptr ? prefix : "";
    path += "XXXXXX";
    // mkstemp overwrites the six X's in place and creates the file in the same step, so path then
    // holds the real name.
    const int file = mkstemp(path.data());
    if (file < 0)
    {
        return nullptr;
    }
    // The empty file stays on disk, which keeps the name taken.
    close(file);
    return DuplicateFolder(path);
}
} // namespace Orvik::System
