#pragma once

#include "plugin/vst2/abi/AEffect.h"

#include <atomic>
#include <cstdint>

namespace Orvik::Audio::VSTHost
{
// Bounds a hosted effect's counts must keep, at load and in every block; the
// channels' is above every plug-in Debian ships (98 outputs at most).
inline constexpr int kMaxVSTChannels = 128;
inline constexpr int kMaxVSTParamsOrPrograms = 100000;

// The counts of an effect record as read at one moment. The effect may change
// them on any thread, in any call: an operation reads them once, before its
// first call into the effect, and keeps to what it read.
struct CVSTEffectCounts
{
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    std::int32_t params = 0;
    std::int32_t programs = 0;
};
CVSTEffectCounts ReadVSTEffectCounts(const OrvikExt::VSTPlugin::AEffect& effect);
// One field of the effect record that the effect may write on any thread (a
// count, initialDelay, flags, uniqueID, version), as one load the compiler may
// not repeat: an operation reads each field it uses once and keeps to it.
inline std::int32_t ReadVSTEffectField(const std::int32_t& field)
{
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(field)).load(std::memory_order_relaxed);
}

// Null when the effect can be used; else why not. An effect is refused when its
// magic is not 'VstP', it has no processReplacing, or a count lies outside
// its bounds.
const char* CheckVSTEffect(const OrvikExt::VSTPlugin::AEffect& effect);
// Whether counts read from a running effect lie inside their bounds.
bool AreVSTEffectCountsValid(const CVSTEffectCounts& counts);
} // namespace Orvik::Audio::VSTHost
