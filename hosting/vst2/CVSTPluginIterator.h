#pragma once

#include "foundation/containers/IIterator.h"
#include "hosting/vst2/CVSTPluginPropertyValueFactory.h"
#include "hosting/vst2/CVSTShellIterator.h"

namespace Orvik::Audio::VSTHost
{
// The plug-ins of one module as value factories: Reset opens the module
// (running its entry) afresh, so that a shell lists its members from the
// first again; each step names the current member.
class CVSTPluginIterator : public Containers::IIterator<PluginHost::IAudioPluginPropertyValueFactory>
{
public:
    explicit CVSTPluginIterator(const char* path) : m_path(path != nullptr ? path : ""), m_shell(path) {}

    bool IsDone() const override { return m_shell.IsDone(); }
    void End() override { m_shell.Close(); }
    void Reset() override
    {
        m_shell.Close();
        m_shell.Load();
    }
    void Next() override { m_shell.Next(); }
    const PluginHost::IAudioPluginPropertyValueFactory* GetValue() const override;
    PluginHost::IAudioPluginPropertyValueFactory* GetValue() override;

private:
    std::string m_path;
    CVSTShellIterator m_shell;
    mutable CVSTPluginPropertyValueFactory m_current;
};
} // namespace Orvik::Audio::VSTHost
