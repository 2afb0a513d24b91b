#pragma once

#include <cstddef>
#include <cstdint>

namespace OrvikExt::VSTPlugin
{
enum VstEventType : std::int32_t
{
    kVstMidiType = 1,
};

// Any event; its type tells which record it is.
struct VstEvent
{
    std::int32_t type;
    // Size of the record after the first two fields.
    std::int32_t byteSize;
    // Sample offset of the event in the block.
    std::int32_t deltaFrames;
    std::int32_t flags;
    char data[16];
};

struct VstMidiEvent
{
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t noteLength;
    std::int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A list of events; the array runs past its declared size to numEvents.
struct VstEvents
{
    std::int32_t numEvents;
    std::intptr_t reserved;
    VstEvent* events[2];
};

// An event list with room for a fixed number of events, passed where a
// VstEvents pointer is expected.
template <int Capacity> struct TVstEventsBlock
{
    std::int32_t numEvents;
    std::intptr_t reserved;
    VstEvent* events[Capacity];

    VstEvents* AsEvents() { return reinterpret_cast<VstEvents*>(this); }
};

static_assert(offsetof(TVstEventsBlock<2048>, numEvents) == offsetof(VstEvents, numEvents));
static_assert(offsetof(TVstEventsBlock<2048>, reserved) == offsetof(VstEvents, reserved));
static_assert(offsetof(TVstEventsBlock<2048>, events) == offsetof(VstEvents, events));
static_assert(sizeof(TVstEventsBlock<2048>) == 16 + 2048 * sizeof(VstEvent*));

static_assert(sizeof(VstEvent) == 32);
static_assert(offsetof(VstEvent, type) == 0);
static_assert(offsetof(VstEvent, byteSize) == 4);
static_assert(offsetof(VstEvent, deltaFrames) == 8);
static_assert(offsetof(VstEvent, flags) == 12);
static_assert(offsetof(VstEvent, data) == 16);

static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstMidiEvent, reserved1) == 30);
static_assert(offsetof(VstMidiEvent, reserved2) == 31);

static_assert(sizeof(VstEvents) == 32);
static_assert(offsetof(VstEvents, numEvents) == 0);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);
} // namespace OrvikExt::VSTPlugin
