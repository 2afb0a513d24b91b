#include "hosting/vst2/VSTEffectCheck.h"

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

bool AreVSTEffectCountsValid(const AEffect& effect)
{
    auto inside = [](std::int32_t count, std::int32_t limit) { return count >= 0 && count <= limit; };
    return inside(effect.numInputs, kMaxVSTChannels) && inside(effect.numOutputs, kMaxVSTChannels) &&
           inside(effect.numParams, kMaxVSTParamsOrPrograms) &&
           inside(effect.numPrograms, kMaxVSTParamsOrPrograms);
}

const char* CheckVSTEffect(const AEffect& effect)
{
    if (effect.magic != kEffectMagic)
        return "the effect record has no 'VstP' magic";
    if (!effect.dispatcher)
        return "the effect has no dispatcher";
    if (!effect.processReplacing)
        return "the effect has no processReplacing";
    if (!AreVSTEffectCountsValid(effect))
        return "the effect's channel, parameter or program counts are out of bounds";
    return nullptr;
}
} // namespace Orvik::Audio::VSTHost
