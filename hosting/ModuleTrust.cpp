/*
 * Decides whether a module may be restored by comparing real paths instead of the text given. Each
 * test first resolves its path through the file system, so a link inside a folder counts as the
 * file it points to, and a path that does not resolve is refused. User choices sit in one set
 * behind a mutex and are stored in resolved form, so a later lookup matches even when the file is
 * named by another route.
 */
#include "hosting/ModuleTrust.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

namespace Orvik::Audio::PluginHost
{
namespace
{
struct CChosenModules
{
    std::mutex lock;
    std::set<std::string> paths;
};

CChosenModules& ChosenModules()
{
    // Built on first use, so a call during static initialization finds it ready.
    static CChosenModules chosen;
    return chosen;
}
} // namespace

std::string GetRealModulePath(const char* path)
{
    if (path == nullptr || path[0] == '\0')
    {
        return {};
    }
    // Given no buffer, realpath allocates the result with malloc, hence free as the deleter; it
    // returns null on failure.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path, nullptr), &std::free);
    return real != nullptr ? std::string(real.get()) : std::string();
}

bool IsModuleInsideFolders(const char* path, const System::CStringList& folders)
{
    const std::string module = GetRealModulePath(path);
    if (module.empty())
    {
        return false;
    }
    for (int index = 0; index < folders.GetCount(); ++index)
    {
        std::string folder = GetRealModulePath(folders.GetAt(index));
        if (folder.empty())
        {
            // An empty folder must not go on: back() needs a character, and a lone slash would
            // match every absolute path.
            continue;
        }
        if (folder.back() != '/')
        {
            // Without the slash, the folder /plug would also accept /plug-old/a.so. The root
            // already ends in one.
            folder += '/';
        }
        if (std::string_view(module).starts_with(folder))
        {
            return true;
        }
    }
    return false;
}

void AddUserChosenModule(const char* path)
{
    std::string real = GetRealModulePath(path);
    if (real.empty())
    {
        return;
    }
    // The path is resolved before the lock is taken, so no file access happens under it.
    std::lock_guard<std::mutex> guard(ChosenModules().lock);
    ChosenModules().paths.insert(std::move(real));
}

bool IsUserChosenModule(const char* path)
{
    const std::string real = GetRealModulePath(path);
    if (real.empty())
    {
        return false;
    }
    std::lock_guard<std::mutex> guard(ChosenModules().lock);
    return ChosenModules().paths.count(real) != 0;
}

bool MayRestoreModule(const char* path, const System::CStringList& folders)
{
    return IsModuleInsideFolders(path, folders) || IsUserChosenModule(path);
}
} // namespace Orvik::Audio::PluginHost
