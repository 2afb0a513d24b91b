#pragma once

#include "datamodel/CaptureIdentities.h"

#include <optional>
#include <string>

namespace Orvik::Audio::Plugin
{
class IAudioPlugin;
}

namespace Orvik::Audio::PluginHost
{
// The plug-in a plug-in custom property holds, or null.
Plugin::IAudioPlugin* GetHostedPlugin(const DataModel::IConstCaptureCustomProperty& property);

// A skin's index parameter value as a parameter index: the nearest integer,
// halves away from zero. A value that is not finite, does not fit an int or
// falls outside [0, count) selects no parameter.
std::optional<int> HostedParameterIndex(double value, int count);

// The hosted parameter's text at a normalized position, followed by a blank
// and its unit when it has one; "" when the parameter gives no text.
std::string HostedParameterText(const DataModel::ICaptureParam& hosted, double position);
} // namespace Orvik::Audio::PluginHost
