/*
 * Prepares and runs the modal window in which a plug-in's channel routing is edited.
 * AudioIOHostChannels and AudioIOWindowTitle work out values that fit the channel count and title
 * arguments of EditPluginIOMap, which lets the window work on a copy and reports only an accepted,
 * real change.
 */
#include "hosting/actions/EditPluginIOMap.h"

#include "hosting/actions/CAudioPluginIOWindow.h"

#include "dsp/IProcessInfo.h"

#include <algorithm>
#include <cmath>

namespace Orvik::Audio::PluginHost
{
namespace
{
int RoundedCount(const DataModel::IConstCaptureParam* param, int missing)
{
    if (param == nullptr)
    {
        return missing;
    }
    // Adding one half and truncating rounds to the nearest integer: 1.5 becomes 2.0 and gives 2,
    // 1.4 becomes 1.9 and gives 1.
    const double value = param->GetValue() + 0.5;
    // A count is never negative, and a value beyond any channel count is
    // capped rather than overflowing.
    if (!(value > 0.0))
    {
        // NaN ends up here too, because the negated comparison is true for it; casting it to int
        // would be undefined.
        return 0;
    }
    return static_cast<int>(
        std::min(std::trunc(value), static_cast<double>(DSP::CProcessorIOMap::kMaxChannels)));
}
} // namespace

int AudioIOHostChannels(const DataModel::IConstCaptureParam* connectedInputs,
                        const DataModel::IConstCaptureParam* connectedOutputs,
                        const Plugin::IAudioProcessor& processor)
{
    const DSP::IProcessInfo& info = processor.GetProcessInfo();
    // With 2 connected inputs, no output parameter and a processor of 6 outputs, this is max(2, 6)
    // = 6.
    return std::max(RoundedCount(connectedInputs, info.GetInputs().GetCount()),
                    RoundedCount(connectedOutputs, info.GetOutputs().GetCount()));
}

Core::CCharString AudioIOWindowTitle(const char* customName, const IAudioPluginPropertyValue& value)
{
    Core::CCharString title = customName != nullptr && customName[0] != '\0' ? Core::CCharString(customName)
                                                                             : value.GetPluginName();
    title.Append(" Audio I/O");
    return title;
}

bool EditPluginIOMap(const IAudioPluginPropertyValue& value, Plugin::IAudioProcessor& processor,
                     int hostChannels, const char* title, GUI::IWidget* owner, DSP::CProcessorIOMap& edited)
{
    DSP::CProcessorIOMap copy(value.GetIOMap());
    bool accepted = false;
    {
        // The inner scope destroys the window, which was given a pointer to copy, before copy is
        // compared.
        CAudioPluginIOWindow window(&copy, &processor, hostChannels, hostChannels);
        window.SetTitle(title);
        accepted = window.ShowModal(owner);
    }
    if (!accepted || copy == value.GetIOMap())
    {
        return false;
    }
    // The only write to edited, so the caller's map is untouched whenever false is returned.
    edited = copy;
    return true;
}
} // namespace Orvik::Audio::PluginHost
