/*
 * Answers requests that a hosted effect makes of its host, through one function that picks the
 * answer by opcode. The effect pointer is looked up through a link record, which yields a
 * processor, an editor, both or neither. Timing, MIDI and parameter edits go to the processor,
 * window sizing goes to the editor, and fixed facts such as version and language are answered
 * directly. When the object needed is absent, the request falls back to a constant or does
 * nothing.
 */
#include "hosting/vst2/VSTHostCallback.h"

#include "hosting/vst2/CVSTAdapterLink.h"
#include "hosting/vst2/CVSTAudioProcessor.h"
#include "hosting/vst2/CVSTEditorAdapter.h"
#include "hosting/vst2/VSTLoaderLock.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <cmath>
#include <cstring>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
void CopyHostText(void* ptr, const char* text)
{
    if (!ptr)
        return;
    auto* buffer = static_cast<char*>(ptr);
    // strncpy fills the rest of the 63 bytes with zeros, so 64 bytes are written even for a short
    // text and ptr must have room for them.
    std::strncpy(buffer, text, 63);
    buffer[63] = '\0';
}

// The rate through single precision, truncated; 0 for a rate no integer holds.
std::intptr_t SampleRateAnswer(double rate)
{
    float single = float(rate);
    // As a float the limit rounds to 2147483648, and the strict comparison keeps that value out. A
    // rate of 44117.65 answers 44117.
    return std::isfinite(single) && std::fabs(single) < 2147483647.0f ? std::intptr_t(single) : 0;
}

std::intptr_t CanDo(const char* text)
{
    if (!text)
        return 0;
    static const char* const kCapabilities[] = {
        "sizeWindow",       "sendVstEvents", "sendVstMidiEvent", "receiveVstMidiEvent",
        "receiveVstEvents", "shellCategory", "sendVstTimeInfo",
    };
    for (const char* capability : kCapabilities)
    {
        if (std::strcmp(text, capability) == 0)
            return 1;
    }
    return 0;
}
} // namespace

std::intptr_t VSTHostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                              void* ptr, float)
{
    // Only the link record is read: the adapter may be gone, and the call
    // then gets the defaults.
    const CVSTAdapterLink::CCall call(effect);
    CVSTAudioProcessor* processor = call.GetProcessor();
    CVSTEditorAdapter* editor = call.GetEditor();
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterCurrentId:
        // Read from the atomic, not under the loader lock: an effect asks this from inside its
        // entry, while CallVSTEntry holds that lock.
        return GetRequestedShellID().load();
    case audioMasterGetTime:
        return processor ? reinterpret_cast<std::intptr_t>(processor->RequestTimeInfo()) : 0;
    case audioMasterProcessEvents:
        return processor ? processor->OnPluginMIDIEvents(static_cast<const VstEvents*>(ptr)) : 0;
    case audioMasterSizeWindow:
        if (editor)
        {
            editor->SetHostResizes(true);
            // An editor closed for good (the effect is closing) takes no size.
            if (!editor->OnSizeWindow(index, int(value)))
                return 0;
        }
        // Also the answer when there is no editor to resize.
        return 1;
    case audioMasterGetSampleRate:
        return processor ? SampleRateAnswer(processor->GetSampleRate()) : 44100;
    case audioMasterGetBlockSize:
        return processor ? processor->GetHostBlockSize() : 512;
    case audioMasterGetCurrentProcessLevel:
        return processor ? processor->GetProcessLevel() : 0;
    case audioMasterGetVendorString:
        CopyHostText(ptr, "Tarnwell Audio");
        return 0;
    case audioMasterGetProductString:
        CopyHostText(ptr, "Tarnwell's VST Host");
        return 0;
    case audioMasterGetVendorVersion:
        return 1000;
    case audioMasterCanDo:
        // An editor that asks whether the host follows its size is no
        // longer polled for it.
        if (editor && ptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0)
            editor->SetHostResizes(true);
        return CanDo(static_cast<const char*>(ptr));
    case audioMasterGetLanguage:
        return kVstLangEnglish;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        // Without a processor the lookup is skipped, and an index that Find does not know leaves
        // param null, so the edit is dropped.
        if (CVSTHostParamAdapter* param = processor ? processor->GetHostParams().Find(index) : nullptr)
        {
            if (opcode == audioMasterAutomate)
                param->OnAutomate();
            else if (opcode == audioMasterBeginEdit)
                param->OnBeginEdit();
            else
                param->OnEndEdit();
        }
        return 0;
    default:
        return 0;
    }
}
} // namespace Orvik::Audio::VSTHost
