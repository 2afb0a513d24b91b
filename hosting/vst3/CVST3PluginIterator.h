#pragma once

#include "foundation/containers/IIterator.h"
#include "hosting/vst3/CVST3PluginPropertyValueFactory.h"
#include "hosting/vst3/CVST3ShellIterator.h"

#include <string>

namespace Orvik::Audio::VST3Host
{
// The audio-effect classes of one module as value factories: Reset opens
// the module (running its code) and stands on the first class; each step
// names the current class.
class CVST3PluginIterator : public Containers::IIterator<PluginHost::IAudioPluginPropertyValueFactory>
{
public:
    explicit CVST3PluginIterator(const char* path) : m_path(path != nullptr ? path : ""), m_shell(path) {}

    bool IsDone() const override { return m_shell.IsDone(); }
    void End() override { m_shell.Close(); }
    void Reset() override { m_shell.Reset(); }
    void Next() override { m_shell.Next(); }
    const PluginHost::IAudioPluginPropertyValueFactory* GetValue() const override;
    PluginHost::IAudioPluginPropertyValueFactory* GetValue() override;

private:
    std::string m_path;
    CVST3ShellIterator m_shell;
    mutable CVST3PluginPropertyValueFactory m_current;
};
} // namespace Orvik::Audio::VST3Host
