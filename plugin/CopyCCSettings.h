#pragma once

#include "foundation/containers/IConstVector.h"
#include "foundation/containers/IVector.h"
#include "plugin/IMIDICCSetting.h"

namespace Orvik::Audio::Plugin
{
// Copies the first min(n, m) settings through the destination's setters, in
// the order type, channel, MIDI enabled, automation enabled, number, curve,
// maximum, minimum, so each destination fires its changed event only for
// what changes. Neither list is resized.
void CopyCCSettings(Containers::IVector<IMIDICCSetting>& destination,
                    const Containers::IConstVector<IMIDICCSetting>& source);
// One setting so.
void CopyCCSetting(IMIDICCSetting& to, const IMIDICCSetting& from);
} // namespace Orvik::Audio::Plugin
