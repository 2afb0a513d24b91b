#pragma once

#include "plugin/vst2/abi/AEffect.h"

namespace Orvik::Audio::DSP
{
class IFilter;
}
namespace Orvik::Audio::Plugin
{
struct CPluginDescription;
struct CPluginOptions;
} // namespace Orvik::Audio::Plugin

namespace OrvikExt::VSTPlugin
{
// The product's filter graph, built for 2 channels; null when it cannot be built.
Orvik::Audio::DSP::IFilter* CreatePluginFilter();
std::int32_t GetPluginUniqueID();
// Output refreshes per second.
double GetPluginRefreshRate();
// The product's options.
Orvik::Audio::Plugin::CPluginOptions& InitPluginOptions(Orvik::Audio::Plugin::CPluginOptions& options);

// A new effect for the host over the description, or null; when it fails,
// the description's filter and GUI are freed.
AEffect* CreateVSTPlug(AudioMasterCallback audioMaster, std::int32_t uniqueID,
                       Orvik::Audio::Plugin::CPluginDescription& description);
// Builds the product's description and its effect; null when the host is not
// a VST 2 host or the effect cannot be built.
AEffect* CreatePluginInstance(AudioMasterCallback audioMaster);
// The module's entry point: null when the host answers 0 to its version query.
AEffect* PluginMain(AudioMasterCallback audioMaster);
} // namespace OrvikExt::VSTPlugin
