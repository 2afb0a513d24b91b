#pragma once

#include "hosting/modules/PluginModule.h"
#include "hosting/vst3/TVST3Ptr.h"
#include "hosting/vst3/abi/IPluginFactory.h"

#include <string>

namespace Orvik::Audio::VST3Host
{
// The audio-effect classes of one module, one after the other. The module
// stays open from Reset until Close or destruction.
class CVST3ShellIterator
{
public:
    explicit CVST3ShellIterator(const char* path) : m_path(path ? path : "") {}
    ~CVST3ShellIterator() { Close(); }
    CVST3ShellIterator(const CVST3ShellIterator&) = delete;
    CVST3ShellIterator& operator=(const CVST3ShellIterator&) = delete;

    // Opens the module and moves to its first audio-effect class.
    void Reset();
    void Next();
    bool IsDone() const { return m_index < 0; }
    void Close();
    const OrvikExt::VST3::PClassInfo& GetClassInfo() const { return m_info; }

private:
    OrvikExt::VST3::PClassInfo m_info{};
    OrvikExt::VST3::int32 m_index = -1;
    PluginHost::PluginModule m_module = nullptr;
    TVST3Ptr<OrvikExt::VST3::IPluginFactory> m_factory;
    bool m_failed = false;
    std::string m_path;
};
} // namespace Orvik::Audio::VST3Host
