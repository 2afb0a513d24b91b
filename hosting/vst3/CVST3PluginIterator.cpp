/*
 * Turns the shell iterator's current class into a value factory, held in one member that each
 * GetValue overwrites, so a returned pointer shows the latest class only.
 */
#include "hosting/vst3/CVST3PluginIterator.h"

#include <cstring>
#include <utility>

namespace Orvik::Audio::VST3Host
{
const PluginHost::IAudioPluginPropertyValueFactory* CVST3PluginIterator::GetValue() const
{
    if (m_shell.IsDone())
    {
        return nullptr;
    }
    const OrvikExt::VST3::PClassInfo& info = m_shell.GetClassInfo();
    // The length is bounded because a name that fills its array may have no terminator.
    m_current = CVST3PluginPropertyValueFactory(std::string(info.name, strnlen(info.name, sizeof(info.name))),
                                                m_path, FUID::FromBytes(info.cid));
    return &m_current;
}

PluginHost::IAudioPluginPropertyValueFactory* CVST3PluginIterator::GetValue()
{
    return const_cast<PluginHost::IAudioPluginPropertyValueFactory*>(std::as_const(*this).GetValue());
}
} // namespace Orvik::Audio::VST3Host
