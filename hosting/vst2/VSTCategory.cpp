/*
 * Maps the category a VST 2 effect reports to the product's own numeric code. The result 0 is a
 * real category, that of plain effects, and does not signal failure.
 */
#include "hosting/vst2/VSTCategory.h"

#include "plugin/vst2/abi/Opcodes.h"

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

int VSTCategoryToProductCategory(std::intptr_t category)
{
    switch (category)
    {
    case kPlugCategUnknown:
        return 13;
    case kPlugCategEffect:
        return 0;
    case kPlugCategSynth:
        return 1;
    case kPlugCategAnalysis:
        return 3;
    case kPlugCategMastering:
        return 4;
    case kPlugCategRoomFx:
        return 9;
    case kPlugCategGenerator:
        return 12;
    default:
        // Categories without a case, kPlugCategShell among them, get 14, apart from the 13 of an
        // effect that reports itself as unknown.
        return 14;
    }
}
} // namespace Orvik::Audio::VSTHost
