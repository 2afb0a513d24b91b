/*
 * Opens shared objects with dlopen and keeps a count per handle beside the loader's own. Both
 * success paths of LoadPluginModule add to the count, FreePluginModule takes one off before
 * dlclose, and CountModuleLoads reads it. They share one map behind a mutex, made on first use.
 */
#include "hosting/modules/PluginModule.h"

#include "foundation/core/IMessageLog.h"
#include "hosting/modules/CPluginFolderWalk.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace Orvik::Audio::PluginHost
{
namespace
{
struct CLoadCounts
{
    std::mutex lock;
    std::map<void*, unsigned> counts;
};

CLoadCounts& LoadCounts()
{
    static CLoadCounts counts;
    return counts;
}

// dlopen gives the same handle for an object already open, so loads add up on one key: a new key
// starts at 0, the first load makes it 1, the second 2.
void CountLoad(void* handle)
{
    CLoadCounts& counts = LoadCounts();
    std::lock_guard<std::mutex> guard(counts.lock);
    ++counts.counts[handle];
}

void LogRefusal(Core::IMessageLog* log, const char* path, const char* reason)
{
    if (!log)
        return;
    const std::string text = std::string("Cannot load the module \"") + path + "\": " + (reason ? reason : "");
    log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
}
} // namespace

PluginModule LoadPluginModule(const char* path, bool* firstLoad, Core::IMessageLog* log)
{
    if (!path || !*path)
        return nullptr;
    // The loader opens what it is given, and would wait for ever on a pipe.
    if (!IsRegularFile(path))
    {
        LogRefusal(log, path, "it is no regular file");
        return nullptr;
    }
    if (firstLoad)
    {
        // RTLD_NOLOAD succeeds only for a module already in the process, but still takes a
        // reference, so this path is counted and needs its own free.
        if (void* loaded = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD))
        {
            *firstLoad = false;
            CountLoad(loaded);
            return loaded;
        }
        *firstLoad = true;
    }
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        LogRefusal(log, path, dlerror());
        return nullptr;
    }
    CountLoad(handle);
    return handle;
}

void* GetPluginModuleEntry(PluginModule module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return dlsym(module, name);
}

void FreePluginModule(PluginModule module)
{
    if (!module)
        return;
    {
        // The lock ends with this block, before dlclose: unloading runs the module's destructors,
        // and the mutex is not recursive.
        CLoadCounts& counts = LoadCounts();
        std::lock_guard<std::mutex> guard(counts.lock);
        auto found = counts.counts.find(module);
        // A handle without a counted load is not closed, so one free too many returns here.
        if (found == counts.counts.end())
            return;
        if (--found->second == 0)
            counts.counts.erase(found);
    }
    dlclose(module);
}

unsigned CountModuleLoads(PluginModule module)
{
    if (!module)
        return 0;
    CLoadCounts& counts = LoadCounts();
    std::lock_guard<std::mutex> guard(counts.lock);
    auto found = counts.counts.find(module);
    return found == counts.counts.end() ? 0 : found->second;
}
} // namespace Orvik::Audio::PluginHost
