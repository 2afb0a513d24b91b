#pragma once

#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost
{
// The items of the routing window's channel count list of one side: item 0
// "Automatic", with the processor's current channel count in parentheses
// when the side is automatic now (currentCount 0 or more), then one item per
// count from 0 to the maximum ("%d Inputs", "1 Input").
std::vector<std::string> CountListItems(bool inputs, int currentCount, int maximum);
// The items of a host channel list: "None", then "Channel 1" to the count.
std::vector<std::string> ChannelListItems(int hostChannels);
} // namespace Orvik::Audio::PluginHost
