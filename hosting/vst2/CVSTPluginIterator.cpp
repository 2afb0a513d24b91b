/*
 * Builds each value factory on demand in one member, so a pointer from GetValue shows the new
 * plug-in after the next call and must not be deleted or outlive the iterator.
 */
#include "hosting/vst2/CVSTPluginIterator.h"

#include <utility>

namespace Orvik::Audio::VSTHost
{
const PluginHost::IAudioPluginPropertyValueFactory* CVSTPluginIterator::GetValue() const
{
    if (m_shell.IsDone())
    {
        return nullptr;
    }
    m_current = CVSTPluginPropertyValueFactory(m_shell.GetCurrentName(), m_path, m_shell.GetCurrentID());
    return &m_current;
}

PluginHost::IAudioPluginPropertyValueFactory* CVSTPluginIterator::GetValue()
{
    return const_cast<PluginHost::IAudioPluginPropertyValueFactory*>(std::as_const(*this).GetValue());
}
} // namespace Orvik::Audio::VSTHost
