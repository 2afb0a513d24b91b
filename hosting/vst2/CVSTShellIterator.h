#pragma once

#include "hosting/modules/PluginModule.h"
#include "plugin/vst2/abi/AEffect.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Audio::VSTHost
{
// The plug-ins one module offers: the members of a shell, or the module's
// only effect (identifier 0). A shell's effect stays open between moves; any
// other effect is closed again inside Load. Its effect is never owned by an
// adapter, so the host callback answers it with its defaults. A shell's
// walk ends after kMaxShellMembers members or at a member listed before,
// with one line in the log (when given).
class CVSTShellIterator
{
public:
    static constexpr int kMaxShellMembers = 1024;

    explicit CVSTShellIterator(const char* path, Core::IMessageLog* log = nullptr)
        : m_path(path ? path : ""), m_log(log)
    {
    }
    virtual ~CVSTShellIterator() { Close(); }
    CVSTShellIterator(const CVSTShellIterator&) = delete;
    CVSTShellIterator& operator=(const CVSTShellIterator&) = delete;

    // True when there is no current entry.
    virtual bool IsDone() const { return m_currentID == -1; }
    // Closes the effect and frees the module.
    virtual void Close();
    // Opens the module and moves to its first entry.
    virtual void Load();
    // Moves to the next member of a shell; done for any other module.
    virtual void Next();

    std::int32_t GetCurrentID() const { return m_currentID; }
    const std::string& GetCurrentName() const { return m_currentName; }

private:
    // Ends the walk with the reason in the log.
    void Cut(const std::string& reason);

    std::int32_t m_currentID = -1;
    std::string m_currentName;
    Audio::PluginHost::PluginModule m_module = nullptr;
    OrvikExt::VSTPlugin::AEffect* m_effect = nullptr;
    std::string m_path;
    Core::IMessageLog* m_log;
    bool m_isShell = false;
    std::unordered_set<std::int32_t> m_listed;
};
} // namespace Orvik::Audio::VSTHost
