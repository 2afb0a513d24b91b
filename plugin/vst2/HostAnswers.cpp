/*
 * Translates between the plug-in's terms and the host's codes. The functions keep no state, so
 * they can be called in any order.
 */
#include "plugin/vst2/HostAnswers.h"

#include "plugin/vst2/abi/Opcodes.h"

#include <cstring>

namespace OrvikExt::VSTPlugin
{
std::intptr_t CanDoAnswer(const char* text)
{
    if (!text)
        return 0;
    static const char* const kCapabilities[] = {
        "sizeWindow",       "conformsToWindowRules", "sendVstEvents",      "sendVstMidiEvent",
        "receiveVstEvents", "receiveVstMidiEvent",   "receiveVstTimeInfo", "bypass",
    };
    for (const char* capability : kCapabilities)
    {
        if (std::strcmp(text, capability) == 0)
            return 1;
    }
    if (std::strcmp(text, "hasCockosExtensions") == 0)
        return kVstDisplayExtensionAnswer;
    return 0;
}

// Several product categories share one host category, so the mapping cannot be reversed. Values
// without a case, such as 2 and 11, become unknown.
std::int32_t PlugCategoryOfProduct(int category)
{
    switch (category)
    {
    case 0:
    case 6:
    case 7:
    case 10:
        return kPlugCategEffect;
    case 1:
        return kPlugCategSynth;
    case 3:
        return kPlugCategAnalysis;
    case 4:
    case 5:
        return kPlugCategMastering;
    case 8:
    case 9:
        return kPlugCategRoomFx;
    case 12:
        return kPlugCategGenerator;
    default:
        return kPlugCategUnknown;
    }
}

// Since 0 means infinite to the host, an absent tail has to be sent as 1. Other lengths pass
// unchanged, so 44100 stays 44100.
std::int32_t HostTailSize(int tailSize)
{
    if (tailSize == 0)
        return 1;
    if (tailSize == -1)
        return 0;
    return tailSize;
}
} // namespace OrvikExt::VSTPlugin
