#pragma once

#include "plugin/vst2/abi/AEffect.h"

namespace Orvik::Audio::VSTHost
{
// The host callback of every hosted VST 2 effect of the process. It takes no
// lock, never waits, and answers on any thread; before the owning adapter is
// ready (inside the entry, during effOpen, for a shell iterator's effect) and
// once it closed the effect, it gives its defaults.
std::intptr_t VSTHostCallback(OrvikExt::VSTPlugin::AEffect* effect, std::int32_t opcode, std::int32_t index,
                              std::intptr_t value, void* ptr, float opt);
} // namespace Orvik::Audio::VSTHost
