#pragma once

#include "plugin/CAudioPluginDefaultSettings.h"

namespace Orvik::Audio::Plugin
{
// A list of MIDI CC settings held by value, as the settings dialogs edit
// copies of the plug-in's input and output settings; Assign takes any list.
using CMIDICCSettingCollection = CMIDICCSettings;

// Copies the first min(source, destination) settings element by element
// through the destination's setters (type, channel, MIDI enabled,
// automation enabled, number, curve, max, min), so each destination setting
// fires its changed event for what changes; extra destination settings keep
// their values.
void CopyMIDICCSettingValues(const Containers::IConstVector<IMIDICCSetting>& source,
                             Containers::IVector<IMIDICCSetting>& destination);
} // namespace Orvik::Audio::Plugin
