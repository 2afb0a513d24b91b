/*
 * Opens a module, lets one of its classes be selected and returns the value made for it; the
 * caller gets null in every other case.
 */
#include "hosting/vst3/CVST3PluginPropertyLoader.h"

#include "foundation/coreutilities/Paths.h"
#include "hosting/CAudioPluginPropertyValue.h"
#include "hosting/vst3/CVST3PluginIterator.h"

#include <memory>

namespace Orvik::Audio::VST3Host
{
DataModel::Objects::IDynamicPropertyValue* CVST3PluginPropertyLoader::Load(const char* path)
{
    CVST3PluginIterator classes(path);
    classes.Reset();
    if (!classes.IsDone())
    {
        std::unique_ptr<PluginHost::IAudioPluginPropertyValueFactory> chosen(
            PluginHost::CAudioPluginPropertyValue::SelectShellPlugin(nullptr, classes, "VST3"));
        // No class was selected, so it ends without an error message.
        if (chosen == nullptr)
        {
            return nullptr;
        }
        if (PluginHost::IAudioPluginPropertyValue* value = chosen->CreateValue())
        {
            return value;
        }
    }
    // Reached when the module offers no class or the chosen factory makes no value; both are
    // reported under the file's name.
    std::unique_ptr<char[]> name(System::GetFileNameWithoutExtension(path));
    PluginHost::CAudioPluginPropertyValue::ShowLoadError(nullptr, name.get(), "VST3");
    return nullptr;
}
} // namespace Orvik::Audio::VST3Host
