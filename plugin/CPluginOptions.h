#pragma once

namespace Orvik::Audio::Plugin
{
// The product's switches, copied whole into the internals and handed by
// value to the GUI controller.
struct CPluginOptions
{
    // When false the state writer writes nothing.
    bool saveState = true;
    int undoHistorySize = 128;
    bool guiOption1 = true;
    // 2 is resolved after the first preset scan to 1 or 0.
    int defaultPresetSource = 2;
    // Measures the processing time while a GUI is connected.
    bool cpuMeter = false;
    bool guiOption2 = true;
    bool guiOption3 = false;
    bool guiOption4 = true;
    bool guiOption5 = false;
    bool guiOption6 = false;
    // Replaced custom-property values are purged only on the thread that
    // built the internals.
    bool customPropertiesOnMainThread = false;
    // Program changes and preset steps are applied on the main thread.
    bool presetRequestsOnMainThread = false;
    // The selected I/O configuration is exposed and overrides the host's
    // channel counts at preparation.
    bool ioConfigSelection = false;
    // Passed to every "self_plugin" custom-property value.
    double selfPluginValue = 0.0;
};
} // namespace Orvik::Audio::Plugin
