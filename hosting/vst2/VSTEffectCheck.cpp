#include "hosting/vst2/VSTEffectCheck.h"

#include <atomic>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
// One load the compiler may not repeat.
std::int32_t ReadCount(const std::int32_t& count)
{
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(count)).load(std::memory_order_relaxed);
}
} // namespace

CVSTEffectCounts ReadVSTEffectCounts(const AEffect& effect)
{
    return {ReadCount(effect.numInputs), ReadCount(effect.numOutputs), ReadCount(effect.numParams),
            ReadCount(effect.numPrograms)};
}

bool AreVSTEffectCountsValid(const CVSTEffectCounts& counts)
{
    auto inside = [](std::int32_t count, std::int32_t limit) { return count >= 0 && count <= limit; };
    return inside(counts.inputs, kMaxVSTChannels) && inside(counts.outputs, kMaxVSTChannels) &&
           inside(counts.params, kMaxVSTParamsOrPrograms) && inside(counts.programs, kMaxVSTParamsOrPrograms);
}

const char* CheckVSTEffect(const AEffect& effect)
{
    if (effect.magic != kEffectMagic)
        return "the effect record has no 'VstP' magic";
    if (!effect.dispatcher)
        return "the effect has no dispatcher";
    if (!effect.processReplacing)
        return "the effect has no processReplacing";
    if (!AreVSTEffectCountsValid(ReadVSTEffectCounts(effect)))
        return "the effect's channel, parameter or program counts are out of bounds";
    return nullptr;
}
} // namespace Orvik::Audio::VSTHost
