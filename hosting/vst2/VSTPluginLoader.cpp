/*
 * Turns a module file into an opened effect inside an adapter. LoadVSTPlugin loads the module,
 * CallVSTEntry obtains and checks the effect, and the adapter then takes over both. Until that
 * point each failure has to be undone here, which is why the module is freed when no effect comes
 * back. LoadAndCheckVSTPluginID runs the same path and keeps only the answer.
 */
#include "hosting/vst2/VSTPluginLoader.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/Paths.h"
#include "hosting/vst2/CVSTEffectCaller.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/VSTEffectCheck.h"
#include "hosting/vst2/VSTHostCallback.h"
#include "hosting/vst2/VSTLoaderLock.h"

#include <string>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
using VSTEntryProc = AEffect* (*)(AudioMasterCallback host);

void LogError(Core::IMessageLog* log, const char* path, const char* reason)
{
    if (!log)
        return;
    std::string text = std::string("The VST 2 module \"") + (path ? path : "") + "\" " + reason;
    log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
}

// Sets the requested shell identifier for the duration of an entry call.
class CRequestedShellID
{
public:
    explicit CRequestedShellID(std::int32_t id) { GetRequestedShellID().store(id); }
    ~CRequestedShellID() { GetRequestedShellID().store(0); }
};
} // namespace

AEffect* CallVSTEntry(Audio::PluginHost::PluginModule module, std::int32_t shellID, const char* path,
                      Core::IMessageLog* log)
{
    void* entry = Audio::PluginHost::GetPluginModuleEntry(module, "VSTPluginMain");
    // The second name is tried only when the first is not exported.
    if (!entry)
        entry = Audio::PluginHost::GetPluginModuleEntry(module, "main");
    if (!entry)
    {
        LogError(log, path, "exports neither \"VSTPluginMain\" nor \"main\"");
        return nullptr;
    }
    AEffect* effect = nullptr;
    try
    {
        // The order of these two objects matters: the later one is destroyed first, so the
        // identifier is back at 0 before the lock is released, also when the entry throws.
        Core::CScopedLock guard(GetVSTLoaderLock());
        CRequestedShellID requested(shellID);
        effect = reinterpret_cast<VSTEntryProc>(entry)(&VSTHostCallback);
    }
    catch (...)
    {
        LogError(log, path, "threw from its entry");
        return nullptr;
    }
    if (!effect)
    {
        LogError(log, path, "gave no effect");
        return nullptr;
    }
    if (const char* reason = CheckVSTEffect(*effect))
    {
        LogError(log, path, (std::string("is refused: ") + reason).c_str());
        // Closing calls through the dispatcher, so a refused effect is closed only if its magic
        // matches and that pointer is set.
        if (effect->magic == kEffectMagic && effect->dispatcher)
            CVSTEffectCaller(effect).Close();
        return nullptr;
    }
    return effect;
}

std::unique_ptr<CVSTPluginAdapter> LoadVSTPlugin(const char* path, std::int32_t shellID,
                                                 Core::IMessageLog* log)
{
    Audio::PluginHost::PluginModule module = Audio::PluginHost::LoadPluginModule(path, nullptr, log);
    if (!module)
        return nullptr;
    AEffect* effect = CallVSTEntry(module, shellID, path, log);
    if (!effect)
    {
        Audio::PluginHost::FreePluginModule(module);
        return nullptr;
    }
    // The returned array is owned here and lives until the adapter's constructor has run.
    std::unique_ptr<char[]> name(System::GetFileNameWithoutExtension(path));
    return std::make_unique<CVSTPluginAdapter>(effect, module, name.get());
}

bool LoadAndCheckVSTPluginID(const char* path, std::int32_t uniqueID)
{
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(path, uniqueID);
    // The identifier is compared again because a module that is no shell can ignore the requested
    // one and return its own effect. The adapter is destroyed on return.
    return adapter && adapter->GetUniqueID() == uniqueID;
}
} // namespace Orvik::Audio::VSTHost
