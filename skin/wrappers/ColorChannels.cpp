/*
 * Converts between a colour's byte channels and numbers from 0 to 1, with two shared helpers
 * behind a getter and setter for each channel.
 */
#include "skin/wrappers/ColorChannels.h"

#include <cmath>

namespace Orvik::AppEngine
{
namespace
{
constexpr float kChannelScale = 1.0f / 255.0f;

float ChannelToValue(unsigned char channel)
{
    return static_cast<float>(channel) * kChannelScale;
}

void StoreChannel(unsigned char& channel, float value)
{
    // NaN would pass both comparisons below, and converting it to an integer is undefined.
    if (std::isnan(value))
    {
        return;
    }
    float scaled = value * 255.0f;
    if (scaled < 0.0f)
    {
        scaled = 0.0f;
    }
    if (scaled > 255.0f)
    {
        scaled = 255.0f;
    }
    // 0.5 gives 127.5, then 128, which reads back as about 0.502. The upper limit gives 255.5,
    // which still truncates to 255.
    channel = static_cast<unsigned char>(scaled + 0.5f);
}
} // namespace

float GetRedChannel(const Core::CColor* color)
{
    return ChannelToValue(color->red);
}

float GetGreenChannel(const Core::CColor* color)
{
    return ChannelToValue(color->green);
}

float GetBlueChannel(const Core::CColor* color)
{
    return ChannelToValue(color->blue);
}

void SetRedChannel(Core::CColor* color, float value)
{
    StoreChannel(color->red, value);
}

void SetGreenChannel(Core::CColor* color, float value)
{
    StoreChannel(color->green, value);
}

void SetBlueChannel(Core::CColor* color, float value)
{
    StoreChannel(color->blue, value);
}
} // namespace Orvik::AppEngine
