#pragma once

#include "dsp/CAudioInitSetup.h"

namespace Orvik::Runtime
{
class IDynamicObject;
class INamedObjectsFactory;
} // namespace Orvik::Runtime

namespace Orvik::Audio::PluginHost
{
// Prepares a new value before it is loaded: hands it the metadata source
// (IMetadataConnect) and the preferences source (IPreferencesConnect) when
// given, then the audio configuration (IAudioInit). What the value does not
// offer is skipped.
void ConnectAudioObject(Runtime::IDynamicObject& object, const Runtime::INamedObjectsFactory* metadata,
                        const Runtime::INamedObjectsFactory* preferences, const DSP::CAudioInitSetup* setup);
} // namespace Orvik::Audio::PluginHost
