/*
 * Turns a picked module file into a plug-in value: it lists the module's plug-ins, lets one be
 * selected and creates the value from it.
 */
#include "hosting/vst2/CVSTPluginPropertyLoader.h"

#include "foundation/coreutilities/Paths.h"
#include "hosting/CAudioPluginPropertyValue.h"
#include "hosting/vst2/CVSTPluginIterator.h"

#include <memory>

namespace Orvik::Audio::VSTHost
{
DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyLoader::Load(const char* path)
{
    CVSTPluginIterator plugins(path);
    plugins.Reset();
    if (!plugins.IsDone())
    {
        std::unique_ptr<PluginHost::IAudioPluginPropertyValueFactory> chosen(
            PluginHost::CAudioPluginPropertyValue::SelectShellPlugin(nullptr, plugins, "VST"));
        // A cancelled choice is no load error, so it returns without the message box.
        if (chosen == nullptr)
        {
            return nullptr;
        }
        if (PluginHost::IAudioPluginPropertyValue* value = chosen->CreateValue())
        {
            return value;
        }
    }
    // Reached by a module that lists nothing and by a chosen plug-in whose value could not be
    // created.
    std::unique_ptr<char[]> name(System::GetFileNameWithoutExtension(path));
    PluginHost::CAudioPluginPropertyValue::ShowLoadError(nullptr, name.get(), "VST");
    return nullptr;
}
} // namespace Orvik::Audio::VSTHost
