/*
 * Decides whether a hosted effect's record is usable and reads its counts, which the effect may
 * change on any thread. Callers take a copy with ReadVSTEffectCounts and test that copy, so the
 * values checked are the values used.
 */
#include "hosting/vst2/VSTEffectCheck.h"

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

CVSTEffectCounts ReadVSTEffectCounts(const AEffect& effect)
{
    // Each count is one atomic load, but the four together are not one snapshot: a change in
    // between can mix old and new counts.
    return {ReadVSTEffectField(effect.numInputs), ReadVSTEffectField(effect.numOutputs),
            ReadVSTEffectField(effect.numParams), ReadVSTEffectField(effect.numPrograms)};
}

bool AreVSTEffectCountsValid(const CVSTEffectCounts& counts)
{
    // Both ends are allowed: 0 and 128 channels pass, -1 and 129 fail.
    auto inside = [](std::int32_t count, std::int32_t limit) { return count >= 0 && count <= limit; };
    return inside(counts.inputs, kMaxVSTChannels) && inside(counts.outputs, kMaxVSTChannels) &&
           inside(counts.params, kMaxVSTParamsOrPrograms) && inside(counts.programs, kMaxVSTParamsOrPrograms);
}

const char* CheckVSTEffect(const AEffect& effect)
{
    // The magic comes first, as the other fields mean nothing in a record without it; the first
    // failed test gives the reason.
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
