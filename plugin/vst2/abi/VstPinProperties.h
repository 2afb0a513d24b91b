#pragma once

#include <cstddef>
#include <cstdint>

namespace OrvikExt::VSTPlugin
{
enum VstPinPropertiesFlags : std::int32_t
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// What the effect tells the host about one input or output channel.
struct VstPinProperties
{
    char label[64];
    std::int32_t flags;
    // A VstSpeakerArrangementType.
    std::int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, label) == 0);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(offsetof(VstPinProperties, future) == 80);
} // namespace OrvikExt::VSTPlugin
