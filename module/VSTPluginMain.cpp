// The module's only exports: the VST 2.4 entry point under both of the names
// hosts look for.
#include "plugin/vst2/PluginEntry.h"

using OrvikExt::VSTPlugin::AEffect;
using OrvikExt::VSTPlugin::AudioMasterCallback;

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(AudioMasterCallback audioMaster)
{
    return OrvikExt::VSTPlugin::PluginMain(audioMaster);
}

extern "C" __attribute__((visibility("default"))) AEffect*
VSTPluginMainAsMain(AudioMasterCallback audioMaster) __asm__("main");

AEffect* VSTPluginMainAsMain(AudioMasterCallback audioMaster)
{
    return OrvikExt::VSTPlugin::PluginMain(audioMaster);
}
