#pragma once

#include "plugin/vst2/abi/AEffect.h"

namespace Orvik::Audio::VSTHost
{
// Bounds a hosted effect's counts must keep, at load and in every block; the
// channels' is above every plug-in Debian ships (98 outputs at most).
inline constexpr int kMaxVSTChannels = 128;
inline constexpr int kMaxVSTParamsOrPrograms = 100000;

// Null when the effect can be used; else why not. An effect is refused when its
// magic is not 'VstP', it has no processReplacing, or a count lies outside
// its bounds.
const char* CheckVSTEffect(const OrvikExt::VSTPlugin::AEffect& effect);
// Whether the counts a running effect reports still lie inside their bounds.
bool AreVSTEffectCountsValid(const OrvikExt::VSTPlugin::AEffect& effect);
} // namespace Orvik::Audio::VSTHost
