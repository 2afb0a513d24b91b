/*
 * Resolves a path to a module's shared object, loads it, runs its entry and exit calls and fetches
 * its factory. ModuleLock covers both the check of the load count and the call that depends on it,
 * so that two threads cannot both act as the first or the last user. A caller gives each
 * successful OpenVST3Module back with one CloseVST3Module and has to let go of the factory before
 * that.
 */
#include "hosting/vst3/VST3Module.h"

#include "foundation/core/IMessageLog.h"

#include <sys/stat.h>

#include <mutex>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();
using GetFactoryProc = IPluginFactory* (*)();

// Keeps the count checks and entry calls of one module together.
std::mutex& ModuleLock()
{
    static std::mutex lock;
    return lock;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    std::string tail(suffix);
    // The strict comparison refuses a bare ".vst3" with no name before it.
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void CallModuleExit(PluginHost::PluginModule module)
{
    auto exit = reinterpret_cast<ModuleExitProc>(PluginHost::GetPluginModuleEntry(module, "ModuleExit"));
    if (!exit)
        return;
    // What the exit call returns or throws is ignored, as the module is freed either way.
    try
    {
        exit();
    }
    catch (...)
    {
    }
}
} // namespace

void LogVST3Error(Core::IMessageLog* log, const char* path, const std::string& reason)
{
    if (!log)
        return;
    std::string text = std::string("The VST 3 module \"") + (path ? path : "") + "\" " + reason;
    log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
}

std::string GetVST3ModuleBinary(const char* path)
{
    if (!path || !*path)
        return {};
    std::string bundle(path);
    // A trailing slash would leave the name after the last slash empty. The size test keeps "/"
    // itself.
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    struct stat info
    {
    };
    if (stat(bundle.c_str(), &info) != 0)
        return {};
    if (!S_ISDIR(info.st_mode))
        return EndsWith(bundle, ".vst3") ? bundle : std::string();
    // Without a slash, npos + 1 wraps to 0 and the whole text is the name.
    std::string name = bundle.substr(bundle.find_last_of('/') + 1);
    if (!EndsWith(name, ".vst3"))
        return {};
    name.resize(name.size() - 5);
    // "/p/Synth.vst3" gives "/p/Synth.vst3/Contents/x86_64-linux/Synth.so". Whether that file
    // exists shows only when it is loaded.
    return bundle + "/Contents/x86_64-linux/" + name + ".so";
}

std::string GetVST3BundleOfFile(const std::string& path)
{
    // Searching from the right makes the nearest bundle win. In
    // "/a/X.vst3/Contents/x86_64-linux/X.so" the match at 9 leaves "/a/X.vst3".
    for (std::size_t contents = path.rfind("/Contents/"); contents != std::string::npos && contents > 0;
         contents = path.rfind("/Contents/", contents - 1))
    {
        const std::string bundle = path.substr(0, contents);
        // The second test wants a name before the extension: in "/a/.vst3" the name starts at 3
        // and 8 - 5 is also 3, so it is passed over.
        if (EndsWith(bundle, ".vst3") && bundle.find_last_of('/') + 1 < bundle.size() - 5)
            return bundle;
    }
    return path;
}

PluginHost::PluginModule OpenVST3Module(const char* path, Core::IMessageLog* log)
{
    std::string binary = GetVST3ModuleBinary(path);
    if (binary.empty())
    {
        LogVST3Error(log, path, "is neither a bundle nor a \".vst3\" shared object");
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(ModuleLock());
    PluginHost::PluginModule module = PluginHost::LoadPluginModule(binary.c_str(), nullptr, log);
    // A count other than 1 means that an earlier load has run the entry call, so the module is
    // handed out without a second one.
    if (!module || PluginHost::CountModuleLoads(module) != 1)
        return module;
    auto entry = reinterpret_cast<ModuleEntryProc>(PluginHost::GetPluginModuleEntry(module, "ModuleEntry"));
    bool entered = false;
    try
    {
        // A module that exports no "ModuleEntry" counts as entered.
        entered = !entry || entry(module);
    }
    catch (...)
    {
        LogVST3Error(log, path, "threw from \"ModuleEntry\"");
        PluginHost::FreePluginModule(module);
        return nullptr;
    }
    if (!entered)
    {
        LogVST3Error(log, path, "failed \"ModuleEntry\"");
        // The load is given back without "ModuleExit", because the entry call did not succeed.
        PluginHost::FreePluginModule(module);
        return nullptr;
    }
    return module;
}

void CloseVST3Module(PluginHost::PluginModule module)
{
    if (!module)
        return;
    std::lock_guard<std::mutex> guard(ModuleLock());
    // The count still includes the load given back here, so 1 means the last. The exit call needs
    // the module's code, so it comes before the free.
    if (PluginHost::CountModuleLoads(module) == 1)
        CallModuleExit(module);
    PluginHost::FreePluginModule(module);
}

TVST3Ptr<IPluginFactory> GetVST3Factory(PluginHost::PluginModule module, const char* path,
                                        Core::IMessageLog* log)
{
    auto get = reinterpret_cast<GetFactoryProc>(PluginHost::GetPluginModuleEntry(module, "GetPluginFactory"));
    if (!get)
    {
        LogVST3Error(log, path, "exports no \"GetPluginFactory\"");
        return {};
    }
    TVST3Ptr<IPluginFactory> factory;
    try
    {
        // Adopt takes over the reference that the call returns and adds none.
        factory = TVST3Ptr<IPluginFactory>::Adopt(get());
        if (factory)
        {
            int32 classes = factory->countClasses();
            if (classes < 0 || classes > kMaxVST3Classes)
            {
                LogVST3Error(log, path, "is refused: it lists " + std::to_string(classes) + " classes");
                factory.Reset();
                return {};
            }
        }
    }
    catch (...)
    {
        // A factory that threw is not called again, not even to release it.
        factory.Detach();
        LogVST3Error(log, path, "threw from its factory");
        return {};
    }
    if (!factory)
        LogVST3Error(log, path, "gave no factory");
    return factory;
}
} // namespace Orvik::Audio::VST3Host
