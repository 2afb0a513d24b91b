#include "hosting/vst3/VST3ModuleSearch.h"

#include "foundation/coreutilities/Paths.h"
#include "system/IFindFileCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

namespace Orvik::Audio::VST3Host
{
namespace
{
namespace fs = std::filesystem;

bool HasVST3Extension(const std::string& name)
{
    constexpr std::string_view extension = ".vst3";
    return name.size() > extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// Walks the folder's tree, handing each module's folder and name to the
// visitor until it answers true; true then.
class CModuleWalk
{
public:
    explicit CModuleWalk(std::function<bool(const std::string&, const std::string&)> visit)
        : m_visit(std::move(visit))
    {
    }

    bool Walk(const std::string& folder, int depth)
    {
        std::vector<fs::directory_entry> entries;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        {
            if (++m_entries > kMaxVST3SearchEntries)
            {
                return false;
            }
            entries.push_back(*it);
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
        for (const fs::directory_entry& entry : entries)
        {
            const std::string name = entry.path().filename().string();
            std::error_code statusError;
            if (HasVST3Extension(name) && entry.exists(statusError))
            {
                if (m_visit(folder, name))
                {
                    return true;
                }
            }
            else if (depth < kMaxVST3SearchDepth && !entry.is_symlink(statusError) &&
                     entry.is_directory(statusError) && Walk(entry.path().string(), depth + 1))
            {
                return true;
            }
        }
        return false;
    }

private:
    std::function<bool(const std::string&, const std::string&)> m_visit;
    long m_entries = 0;
};
} // namespace

bool IsVST3Module(const std::string& path)
{
    struct stat info
    {
    };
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
                           System::IFindFileCheck* check)
{
    std::string found;
    CModuleWalk walk(
        [&](const std::string& folder, const std::string& candidate)
        {
            if (check != nullptr ? check->Check(folder.c_str(), candidate.c_str()) : candidate == name)
            {
                found = folder + "/" + candidate;
                return true;
            }
            return false;
        });
    for (int index = 0; index < folders.GetCount() && found.empty(); ++index)
    {
        walk.Walk(folders.GetAt(index), 0);
    }
    return found;
}

void ListVST3Modules(const char* folder, std::vector<std::string>& modules)
{
    CModuleWalk walk(
        [&](const std::string& parent, const std::string& name)
        {
            modules.push_back(parent + "/" + name);
            return false;
        });
    walk.Walk(folder != nullptr ? folder : "", 0);
}
} // namespace Orvik::Audio::VST3Host
