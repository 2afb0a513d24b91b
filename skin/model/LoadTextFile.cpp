/*
 * Loads a text file whole, first asking the folders for permission and then reading at most
 * kMaxTextFileBytes. Failures go through Fail, which logs if it has a log and returns false for
 * the caller to pass on.
 */
#include "skin/model/LoadTextFile.h"

#include "foundation/core/IMessageLog.h"
#include "system/CAllowedFolders.h"
#include "system/ReadBoundedFile.h"

#include <cstring>
#include <string>
#include <vector>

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
    // Cleared first, so a failed call does not leave the caller's earlier text in place.
    buffer.reset();
    if (path == nullptr)
    {
        return Fail(log, "Failed to open file", "");
    }
    if (!folders.MayRead(path))
    {
        return Fail(log, "Failed to load file", path);
    }
    std::vector<char> bytes;
    const System::EFileRead read = System::ReadBoundedFile(path, kMaxTextFileBytes, bytes);
    if (read == System::EFileRead::kCannotOpen || read == System::EFileRead::kNotRegularFile)
    {
        return Fail(log, "Failed to open file", path);
    }
    if (read != System::EFileRead::kRead)
    {
        return Fail(log, "Failed to load file", path);
    }
    // The buffer stays null here, so callers must test the pointer even after success.
    if (bytes.empty())
    {
        return true;
    }
    // One byte more than the file holds, for the terminator: 5 bytes of text take 6.
    buffer.reset(new char[bytes.size() + 1]);
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
    return true;
}
} // namespace Orvik::AppEngine
