/*
 * Pins the plain values the effect gives a host: capability answers, plug-in categories and tail
 * sizes. A second part sends MIDI events through CVSTMIDITarget into a CVSTMIDIOutBuffer and reads
 * back the event list a host would receive.
 */
#include "plugin/vst2/HostAnswers.h"
#include "plugin/vst2/CVSTMIDIOutBuffer.h"
#include "plugin/vst2/CVSTMIDITarget.h"

#include "dsp/CMIDIEvent.h"

#include <gtest/gtest.h>

using namespace OrvikExt::VSTPlugin;

namespace
{
// Matching is case-sensitive, so "Bypass" gets 0 where "bypass" gets 1. Unknown, empty and null
// texts also get 0.
TEST(HostAnswers, CanDoAnswersTheEffectsCapabilitiesOnly)
{
    const std::pair<const char*, std::intptr_t> cases[] = {
        {"sizeWindow", 1},
        {"conformsToWindowRules", 1},
        {"sendVstEvents", 1},
        {"sendVstMidiEvent", 1},
        {"receiveVstEvents", 1},
        {"receiveVstMidiEvent", 1},
        {"receiveVstTimeInfo", 1},
        {"bypass", 1},
        {"hasCockosExtensions", 0xBEEF0000},
        {"offline", 0},
        {"Bypass", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CanDoAnswer(text), expected) << (text ? text : "(null)");
}

TEST(HostAnswers, ProductCategoriesMapToHostCategories)
{
    // The index is the product category, so 12 maps to 11. Categories 13 and 14 map to 0, as does
    // the negative one below.
    const int expected[] = {1, 2, 0, 3, 4, 4, 1, 1, 6, 6, 1, 0, 11, 0, 0};
    for (int category = 0; category < 15; ++category)
        EXPECT_EQ(PlugCategoryOfProduct(category), expected[category]) << category;
    EXPECT_EQ(PlugCategoryOfProduct(-1), 0);
}

TEST(HostAnswers, TailSizes)
{
    // In VST2 a tail answer of 0 means the size is not given and 1 means no tail, so an empty tail
    // must not pass through as 0.
    EXPECT_EQ(HostTailSize(0), 1);
    EXPECT_EQ(HostTailSize(-1), 0);
    EXPECT_EQ(HostTailSize(4800), 4800);
}

TEST(VSTMIDITarget, FillsPreallocatedRecordsUpToTheCapacity)
{
    CVSTMIDIOutBuffer buffer;
    CVSTMIDITarget target(buffer);
    Orvik::Audio::MIDI::CMIDIEvent event;
    event.data[0] = 0xB0;
    event.data[1] = 7;
    event.data[2] = 100;
    event.data[3] = 55;
    event.size = 6;
    event.time = 12.7;
    ASSERT_TRUE(target.SendEvent(event));
    const VstEvents* list = buffer.GetList();
    ASSERT_EQ(list->numEvents, 1);
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(list->events[0]);
    EXPECT_EQ(midi->type, kVstMidiType);
    EXPECT_EQ(midi->byteSize, 32);
    // The fractional time 12.7 is truncated; rounding would give 13.
    EXPECT_EQ(midi->deltaFrames, 12);
    EXPECT_EQ(static_cast<unsigned char>(midi->midiData[0]), 0xB0);
    EXPECT_EQ(midi->midiData[3], 55) << "at most 4 bytes reach the host";
    // Starts at 1 because one record is already taken. The send after the loop must fail and leave
    // the count at capacity.
    for (int i = 1; i < CVSTMIDIOutBuffer::kCapacity; ++i)
        ASSERT_TRUE(target.SendEvent(event));
    EXPECT_FALSE(target.SendEvent(event));
    EXPECT_EQ(buffer.GetCount(), CVSTMIDIOutBuffer::kCapacity);
    buffer.Reset();
    EXPECT_EQ(buffer.GetCount(), 0);
}
} // namespace
