#pragma once

#include "hosting/IAudioPluginPropertyValue.h"

#include "datamodel/CaptureIdentities.h"
#include "dsp/CProcessorIOMap.h"
#include "foundation/core/CCharString.h"

namespace Orvik::GUI
{
class IWidget;
}

namespace Orvik::Audio::PluginHost
{
// The host channels the routing window offers on both sides: the larger of
// the connected input and output counts, each rounded; a missing count
// parameter stands for the processor's own channel count of that side (its
// process description), so a skin without them can still route every
// channel of the plug-in.
int AudioIOHostChannels(const DataModel::IConstCaptureParam* connectedInputs,
                        const DataModel::IConstCaptureParam* connectedOutputs,
                        const Plugin::IAudioProcessor& processor);

// The routing window's title: the custom name when it is set and not empty,
// else the value's plug-in name, followed by " Audio I/O".
Core::CCharString AudioIOWindowTitle(const char* customName, const IAudioPluginPropertyValue& value);

// Runs the routing window modally for the owner widget (may be null) on a copy
// of the value's map. True when the user accepted a map that differs from the
// value's: edited then holds it, and the caller rebuilds the plug-in value
// with it. Accepting without a change, cancelling or closing gives false.
bool EditPluginIOMap(const IAudioPluginPropertyValue& value, Plugin::IAudioProcessor& processor,
                     int hostChannels, const char* title, GUI::IWidget* owner, DSP::CProcessorIOMap& edited);
} // namespace Orvik::Audio::PluginHost
