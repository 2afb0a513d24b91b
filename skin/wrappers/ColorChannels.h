#pragma once

#include "foundation/core/CColor.h"

namespace Orvik::AppEngine
{
// The field accessors that publish a colour channel as a number from 0 to 1:
// a read is the channel times 1/255 in single precision; a write scales the
// value by 255, limits it to 0..255 and rounds it (plus 0.5, truncated). A
// NaN leaves the channel as it is.
float GetRedChannel(const Core::CColor* color);
float GetGreenChannel(const Core::CColor* color);
float GetBlueChannel(const Core::CColor* color);
void SetRedChannel(Core::CColor* color, float value);
void SetGreenChannel(Core::CColor* color, float value);
void SetBlueChannel(Core::CColor* color, float value);
} // namespace Orvik::AppEngine
