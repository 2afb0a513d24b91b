#include "plugin/SettingsFile.h"

#include "plugin/LoadXmlFile.h"
#include "plugin/SaveXmlFile.h"

#include "foundation/serialization/CXmlDataObject.h"
#include "system/ReadBoundedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::Audio::Plugin
{
namespace
{
std::string TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = {};
    if (localtime_r(&now, &local) != nullptr)
    {
        std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    }
    return stamp;
}

// Renames from to to unless to exists: false with errno EEXIST when it does.
bool RenameWithoutReplacing(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
    {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
    {
        return false;
    }
    // A file system without the flag: a hard link claims the name.
    if (::link(from, to) != 0)
    {
        return false;
    }
    ::unlink(from);
    return true;
}

// The corrupt copies kept beside the file, oldest first: their names sort by
// the time they were kept.
std::vector<std::string> CorruptCopies(const std::string& path)
{
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<std::string> copies;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(file.parent_path(), error), end; !error && entry != end;
         entry.increment(error))
    {
        if (entry->path().filename().string().rfind(prefix, 0) == 0)
        {
            copies.push_back(entry->path().string());
        }
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::mutex g_afterReadMutex;
std::function<void()> g_afterRead;

// Runs and drops the step set to run after the next read.
void RunAfterReadStep()
{
    std::function<void()> step;
    {
        const std::lock_guard<std::mutex> guard(g_afterReadMutex);
        step = std::exchange(g_afterRead, nullptr);
    }
    if (step)
    {
        step();
    }
}

// Removes the oldest corrupt copies of the file beyond the bound.
void PruneCorruptCopies(const std::string& path)
{
    const std::vector<std::string> copies = CorruptCopies(path);
    std::error_code error;
    for (std::size_t i = 0; i + kMaxCorruptCopies < copies.size(); ++i)
    {
        std::filesystem::remove(copies[i], error);
    }
}

// Reads the file; identity is the file that was opened.
ESettingsRead ReadFile(Serialization::CXmlDataObject& document, const char* path, std::string& reason,
                       System::CFileIdentity& identity)
{
    std::vector<char> bytes;
    System::CBoundedFile file(path);
    const System::EFileRead read = file.Read(kMaxXmlFileBytes, bytes);
    identity = file.GetIdentity();
    if (read == System::EFileRead::kRead)
    {
        if (document.Parse(bytes.data(), bytes.size()))
        {
            return ESettingsRead::kParsed;
        }
        document.Parse(nullptr);
        return ESettingsRead::kCorrupt;
    }
    document.Parse(nullptr);
    if (read == System::EFileRead::kTooLarge)
    {
        return ESettingsRead::kCorrupt;
    }
    struct stat info
    {
    };
    if (read == System::EFileRead::kCannotOpen && ::stat(path, &info) != 0 && errno == ENOENT)
    {
        return ESettingsRead::kMissing;
    }
    reason = System::DescribeFileRead(read, kMaxXmlFileBytes);
    return ESettingsRead::kUnreadable;
}
} // namespace

ESettingsRead ReadSettingsFile(Serialization::CXmlDataObject& document, const char* path, std::string& reason,
                               System::CFileIdentity& identity)
{
    const ESettingsRead read = ReadFile(document, path, reason, identity);
    RunAfterReadStep();
    return read;
}

void RunAfterNextSettingsRead(std::function<void()> step)
{
    const std::lock_guard<std::mutex> guard(g_afterReadMutex);
    g_afterRead = std::move(step);
}

ECorruptKept KeepCorruptFile(const char* path, const System::CFileIdentity& identity, std::string& reason)
{
    System::CFileIdentity named;
    if (!System::GetFileIdentity(path, named) || named != identity)
    {
        return ECorruptKept::kReadAgain;
    }
    // A file rewritten in place since it was read (a copy over it keeps the
    // file) is not kept aside when it parses now.
    Serialization::CXmlDataObject now("GlobalSettings", Serialization::kXmlAttributes);
    std::string unread;
    const ESettingsRead again = ReadFile(now, path, unread, named);
    if (again != ESettingsRead::kCorrupt || named != identity)
    {
        return ECorruptKept::kReadAgain;
    }
    // The copy's name sorts after every copy kept before, so that the
    // oldest go first. A link stays: the file it leads to is kept aside.
    const std::string file = FollowLinks(path);
    const std::vector<std::string> copies = CorruptCopies(file);
    const std::string stem = file + ".corrupt-" + TimeStamp();
    std::string kept;
    bool renamed = false;
    int error = EEXIST;
    for (int copy = 1; !renamed && copy < 100 && error == EEXIST; ++copy)
    {
        char suffix[8] = {};
        if (copy > 1)
        {
            std::snprintf(suffix, sizeof(suffix), "-%02d", copy);
        }
        kept = stem + suffix;
        if (!copies.empty() && kept <= copies.back())
        {
            continue;
        }
        renamed = RenameWithoutReplacing(file.c_str(), kept.c_str());
        error = renamed ? 0 : errno;
    }
    if (!renamed)
    {
        reason = error == EEXIST ? "no free name for its copy is left" : std::strerror(error);
        std::fprintf(stderr, "Global settings: \"%s\" does not parse and could not be kept aside (%s).\n",
                     path, reason.c_str());
        return ECorruptKept::kNotKept;
    }
    PruneCorruptCopies(file);
    std::fprintf(stderr,
                 "Global settings: \"%s\" does not parse; it is kept as \"%s\" and the defaults are used.\n",
                 path, kept.c_str());
    return ECorruptKept::kKept;
}
} // namespace Orvik::Audio::Plugin
