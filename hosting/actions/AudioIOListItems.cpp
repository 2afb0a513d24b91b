/*
 * Builds the texts of the routing window's lists, where position carries the meaning: in a count
 * list item n + 1 stands for n channels, in a channel list item n stands for channel n.
 */
#include "hosting/actions/AudioIOListItems.h"

#include <cstdio>

namespace Orvik::Audio::PluginHost
{
namespace
{
std::string Format(const char* format, int value)
{
    char text[48] = {};
    std::snprintf(text, sizeof(text), format, value);
    return text;
}
} // namespace

std::vector<std::string> CountListItems(bool inputs, int currentCount, int maximum)
{
    std::vector<std::string> items;
    items.push_back(currentCount >= 0 ? Format("Automatic (%d)", currentCount) : "Automatic");
    // A maximum of 2 gives "Automatic", "0 Inputs", "1 Input", "2 Inputs"; a negative one leaves
    // just the first.
    for (int count = 0; count <= maximum; ++count)
    {
        std::string text = Format(inputs ? "%d Inputs" : "%d Outputs", count);
        if (count == 1)
        {
            // Drops the plural s, which ends both formats.
            text.pop_back();
        }
        items.push_back(std::move(text));
    }
    return items;
}

std::vector<std::string> ChannelListItems(int hostChannels)
{
    std::vector<std::string> items{"None"};
    for (int channel = 1; channel <= hostChannels; ++channel)
    {
        items.push_back(Format("Channel %d", channel));
    }
    return items;
}
} // namespace Orvik::Audio::PluginHost
