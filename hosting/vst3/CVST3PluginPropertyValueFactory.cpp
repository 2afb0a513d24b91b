/*
 * Turns a stored module path and class into a loaded value; the caller receives ownership, and a
 * failed load destroys the half-made value.
 */
#include "hosting/vst3/CVST3PluginPropertyValueFactory.h"

#include "hosting/vst3/CVST3PluginPropertyValue.h"

#include <memory>

namespace Orvik::Audio::VST3Host
{
PluginHost::IAudioPluginPropertyValue* CVST3PluginPropertyValueFactory::CreateValue()
{
    auto value = std::make_unique<CVST3PluginPropertyValue>();
    if (!value->LoadPlugin(m_path.c_str(), m_classID))
    {
        return nullptr;
    }
    return value.release();
}
} // namespace Orvik::Audio::VST3Host
