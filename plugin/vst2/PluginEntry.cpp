/*
 * Builds the effect for a host that loads the plug-in. PluginMain checks the host,
 * CreatePluginInstance fills a description with the filter, GUI, product data and options, and
 * CreateVSTPlug turns it into a CVSTPlug whose AEffect goes back to the host. An exception on the
 * way ends in PluginMain, and the host receives null.
 */
#include "plugin/vst2/PluginEntry.h"

#include "plugin/vst2/CVSTPlug.h"
#include "plugin/vst2/abi/Opcodes.h"

#include "filters/graph/CHalcyra.h"
#include "plugin/CPluginDescription.h"
#include "plugin/IPluginGUI.h"
#include "plugin/PluginProductInfo.h"

namespace OrvikExt::VSTPlugin
{
namespace
{
constexpr std::int32_t kUniqueID = 0x6E68636C;

// Runs before there is an effect, so the callback gets a null one. A null callback is rejected
// before it would be called.
bool IsVST2Host(AudioMasterCallback audioMaster)
{
    return audioMaster && audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) != 0;
}

// The pointers are cleared after the delete so that the caller's description does not keep
// dangling ones.
void FreeDescriptionObjects(Orvik::Audio::Plugin::CPluginDescription& description)
{
    delete description.filter;
    description.filter = nullptr;
    delete description.gui;
    description.gui = nullptr;
}
} // namespace

// A failure becomes null here, which CreateVSTPlug later answers by freeing the GUI and returning
// null.
Orvik::Audio::DSP::IFilter* CreatePluginFilter()
{
    try
    {
        return new PluginsFilters::CHalcyra(2);
    }
    catch (...)
    {
        return nullptr;
    }
}

std::int32_t GetPluginUniqueID()
{
    return kUniqueID;
}

double GetPluginRefreshRate()
{
    return 50.0;
}

Orvik::Audio::Plugin::CPluginOptions& InitPluginOptions(Orvik::Audio::Plugin::CPluginOptions& options)
{
    // Starting from a fresh object discards what the caller had set, so guiOption3 is the only
    // option changed from its default.
    options = Orvik::Audio::Plugin::CPluginOptions();
    options.guiOption3 = true;
    return options;
}

AEffect* CreateVSTPlug(AudioMasterCallback audioMaster, std::int32_t uniqueID,
                       Orvik::Audio::Plugin::CPluginDescription& description)
{
    if (!description.filter || !IsVST2Host(audioMaster))
    {
        FreeDescriptionObjects(description);
        return nullptr;
    }
    // From here on the effect's internals own the filter and the GUI.
    auto* effect = new CVSTPlug(audioMaster, description);
    effect->setUniqueID(uniqueID);
    return effect->getAeffect();
}

AEffect* CreatePluginInstance(AudioMasterCallback audioMaster)
{
    Orvik::Audio::Plugin::CPluginDescription description;
    std::int32_t uniqueID = GetPluginUniqueID();
    description.filter = CreatePluginFilter();
    description.gui = Orvik::Audio::Plugin::MakePluginGUI();
    description.productInfo = &Orvik::Audio::Plugin::GetPluginProductInfo();
    description.packageInfo = &Orvik::Audio::Plugin::GetPluginPackageInfo();
    description.outputRefreshRate = GetPluginRefreshRate();
    InitPluginOptions(description.options);
    return CreateVSTPlug(audioMaster, uniqueID, description);
}

AEffect* PluginMain(AudioMasterCallback audioMaster)
{
    if (!IsVST2Host(audioMaster))
        return nullptr;
    try
    {
        return CreatePluginInstance(audioMaster);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace OrvikExt::VSTPlugin
