#pragma once

#include "plugin/vst2/abi/AEffect.h"

#include <string>

namespace OrvikExt::VSTHost
{
using VSTEntryProc = VSTPlugin::AEffect* (*)(VSTPlugin::AudioMasterCallback audioMaster);

// A VST 2 module loaded with dlopen, with its entry point ("VSTPluginMain",
// else "main"). Unloading runs the module's static destructors; every effect
// of the module must be closed before.
class CVSTModule
{
public:
    CVSTModule() = default;
    CVSTModule(const CVSTModule&) = delete;
    CVSTModule& operator=(const CVSTModule&) = delete;
    ~CVSTModule() { Unload(); }

    // Unloads the module held, then loads the one at the path. False with the
    // reason in GetError when the file cannot be loaded or has no entry point.
    bool Load(const std::string& path);
    // True when the module was unloaded (or none was held).
    bool Unload();

    bool IsLoaded() const { return m_handle != nullptr; }
    VSTEntryProc GetEntry() const { return m_entry; }
    const std::string& GetError() const { return m_error; }

private:
    void* m_handle = nullptr;
    VSTEntryProc m_entry = nullptr;
    std::string m_error;
};
} // namespace OrvikExt::VSTHost
