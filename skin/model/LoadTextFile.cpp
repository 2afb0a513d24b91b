#include "skin/model/LoadTextFile.h"

#include "foundation/core/IMessageLog.h"
#include "system/CAllowedFolders.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
bool Fail(Core::IMessageLog* log, const char* what, const char* path)
{
    if (log != nullptr)
    {
        log->Log(Core::IMessageLog::ErrorLevel, (std::string(what) + " '" + path + "'").c_str(), 0);
    }
    return false;
}
} // namespace

bool LoadTextFile(const char* path, std::unique_ptr<char[]>& buffer, Core::IMessageLog* log,
                  const System::CAllowedFolders& folders)
{
    buffer.reset();
    if (path == nullptr)
    {
        return Fail(log, "Failed to open file", "");
    }
    if (!folders.MayRead(path))
    {
        return Fail(log, "Failed to load file", path);
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    struct stat status = {};
    if (file == nullptr || fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
    {
        return Fail(log, "Failed to open file", path);
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size > kMaxTextFileBytes)
    {
        return Fail(log, "Failed to load file", path);
    }
    if (size == 0)
    {
        return true;
    }
    std::unique_ptr<char[]> bytes(new char[size + 1]);
    const std::size_t read = std::fread(bytes.get(), 1, size, file.get());
    if (read == 0)
    {
        return Fail(log, "Failed to load file", path);
    }
    bytes[read] = '\0';
    buffer = std::move(bytes);
    return true;
}
} // namespace Orvik::AppEngine
