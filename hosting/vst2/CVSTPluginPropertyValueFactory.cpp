/*
 * Turns one listed plug-in of a module into a loaded value; the caller gets ownership once the
 * load has succeeded.
 */
#include "hosting/vst2/CVSTPluginPropertyValueFactory.h"

#include "hosting/vst2/CVSTPluginPropertyValue.h"

#include <memory>

namespace Orvik::Audio::VSTHost
{
PluginHost::IAudioPluginPropertyValue* CVSTPluginPropertyValueFactory::CreateValue()
{
    auto value = std::make_unique<CVSTPluginPropertyValue>();
    // The identifier is tested first, so a default-constructed factory, which holds -1, never
    // starts a load.
    if (m_pluginID < 0 || !value->LoadPlugin(m_path.c_str(), m_pluginID))
    {
        return nullptr;
    }
    return value.release();
}
} // namespace Orvik::Audio::VSTHost
