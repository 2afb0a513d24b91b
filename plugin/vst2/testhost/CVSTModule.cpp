/*
 * Opens a shared library, looks up its entry point and holds both until Unload; a failed Load
 * leaves no handle, just the reason in m_error.
 */
#include "plugin/vst2/testhost/CVSTModule.h"

#include <dlfcn.h>

namespace OrvikExt::VSTHost
{
bool CVSTModule::Load(const std::string& path)
{
    Unload();
    m_error.clear();
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
    {
        const char* reason = dlerror();
        m_error = reason ? reason : "cannot load " + path;
        return false;
    }
    void* entry = dlsym(m_handle, "VSTPluginMain");
    if (!entry)
        entry = dlsym(m_handle, "main");
    if (!entry)
    {
        m_error = path + " has no VST 2 entry point";
        // Unload closes the library again but does not touch m_error, so the reason set just
        // before survives.
        Unload();
        return false;
    }
    m_entry = reinterpret_cast<VSTEntryProc>(entry);
    return true;
}

bool CVSTModule::Unload()
{
    m_entry = nullptr;
    if (!m_handle)
        return true;
    bool unloaded = dlclose(m_handle) == 0;
    m_handle = nullptr;
    return unloaded;
}
} // namespace OrvikExt::VSTHost
