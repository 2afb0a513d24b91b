/*
 * Walks the plug-ins of one module. Load opens the module, creates its effect and asks for the
 * category: a shell stays open and Next asks it for one member after another, while any other
 * effect yields a single entry and is closed at once. A caller runs Load, then reads the current
 * entry and calls Next until IsDone. An identifier of -1 marks the end throughout.
 */
#include "hosting/vst2/CVSTShellIterator.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/Paths.h"
#include "hosting/vst2/CVSTEffectCaller.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <atomic>
#include <memory>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

void CVSTShellIterator::Load()
{
    if (!m_module)
        m_module = Audio::PluginHost::LoadPluginModule(m_path.c_str());
    if (!m_module)
        return;
    if (!m_effect)
        m_effect = CallVSTEntry(m_module, 0, m_path.c_str(), nullptr);
    if (!m_effect)
        return;
    // Host calls on the effect's own threads read the owner link meanwhile.
    std::atomic_ref<std::intptr_t>(m_effect->resvd1).store(0);
    m_effect->resvd2 = 0;
    CVSTEffectCaller caller(m_effect);
    if (caller.Dispatch(effGetPlugCategory) == kPlugCategShell)
    {
        m_isShell = true;
        m_listed.clear();
        Next();
        return;
    }
    caller.Dispatch(effOpen);
    char name[256] = {};
    caller.Dispatch(effGetEffectName, 0, 0, name);
    name[sizeof name - 1] = '\0';
    // An effect that gives no name is listed under the module's file name without its extension.
    if (name[0])
        m_currentName = name;
    else
    {
        std::unique_ptr<char[]> fileName(System::GetFileNameWithoutExtension(m_path.c_str()));
        m_currentName = fileName.get();
    }
    m_currentID = 0;
    caller.Close();
    // The effect is already closed; dropping the pointer keeps Close from closing it again and
    // makes the following Next end the walk.
    m_effect = nullptr;
}

void CVSTShellIterator::Next()
{
    if (!m_isShell || !m_effect)
    {
        m_currentID = -1;
        return;
    }
    if (int(m_listed.size()) >= kMaxShellMembers)
    {
        Cut("lists more than " + std::to_string(kMaxShellMembers) + " plug-ins; the rest are left out");
        return;
    }
    char name[128] = {};
    const auto id = std::int32_t(CVSTEffectCaller(m_effect).Dispatch(effShellGetNextPlugin, 0, 0, name));
    name[sizeof name - 1] = '\0';
    // A shell answers 0 when it has no further member, so 0 is never listed as one.
    if (id == 0)
    {
        m_currentID = -1;
        return;
    }
    // Without this a shell that starts over would be listed again up to the limit: answers of 5,
    // 7, 5 give the entries 5 and 7, then the end.
    if (!m_listed.insert(id).second)
    {
        Cut("lists the plug-in " + std::to_string(id) + " again; the list ends there");
        return;
    }
    m_currentID = id;
    m_currentName = name;
}

void CVSTShellIterator::Cut(const std::string& reason)
{
    m_currentID = -1;
    if (m_log)
    {
        const std::string line = "The VST 2 shell \"" + m_path + "\" " + reason;
        m_log->Log(Core::IMessageLog::WarningLevel, line.c_str(), 0);
    }
}

void CVSTShellIterator::Close()
{
    // The effect goes before the module, since its code lives there. Both pointers are cleared, so
    // the destructor can run this again after an explicit call.
    if (m_effect)
    {
        CVSTEffectCaller(m_effect).Close();
        m_effect = nullptr;
    }
    if (m_module)
    {
        Audio::PluginHost::FreePluginModule(m_module);
        m_module = nullptr;
    }
    m_currentID = -1;
}
} // namespace Orvik::Audio::VSTHost
