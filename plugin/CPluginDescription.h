#pragma once

#include "plugin/CPluginOptions.h"

namespace Orvik::Audio::DSP
{
class IFilter;
class IConstFilterProductInfo;
} // namespace Orvik::Audio::DSP

namespace Orvik::System
{
class ITimerProvider;
}

namespace Orvik::Audio::Plugin
{
class IPluginGUI;
class IPackageInfo;

// What the entry point hands to a new plug-in instance: the filter and the
// GUI become the internals' own; the descriptions are process-wide statics
// that the internals copy.
struct CPluginDescription
{
    DSP::IFilter* filter = nullptr;
    IPluginGUI* gui = nullptr;
    int guiValue = 0;
    // Default output refreshes per second.
    double outputRefreshRate = 50.0;
    const DSP::IConstFilterProductInfo* productInfo = nullptr;
    const IPackageInfo* packageInfo = nullptr;
    CPluginOptions options;
    // Where the internals run their periodic commands (not owned); null is
    // the process's shared message-loop thread. Tests drive the commands by
    // hand through it.
    System::ITimerProvider* timerProvider = nullptr;
};
} // namespace Orvik::Audio::Plugin
