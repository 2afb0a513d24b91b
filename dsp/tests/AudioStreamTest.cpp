/*
 * Checks how sample streams change and report silence, share or duplicate their storage, and show
 * up in lists. The stream tests fill a small buffer, change the silent flag or the length, and
 * read the samples back to see whether they were zeroed, kept or copied. The list tests rely
 * mainly on comparing addresses, which tells a shared stream from a duplicate.
 */
#include "dsp/CAudioStream.h"
#include "dsp/CAudioStreams.h"
#include "dsp/CAudioStreamsMapper.h"
#include "dsp/CDynamicAudioStream.h"
#include "dsp/CDynamicAudioStreams.h"
#include "dsp/CEmptyStream.h"
#include "dsp/CEmptyStreams.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;

TEST(AudioStream, SettingTheSilentFlagZeroesTheViewAtItsIncrementAndClearingItKeepsTheSamples)
{
    struct SCase
    {
        int offset;
        int length;
        int increment;
        std::vector<float> expected;
    };
    // With offset 1, length 2 and increment 2 the view covers indices 1 and 3, so just 2 and 4
    // become zero. With increment 0 all four samples fall on index 2, and nothing after it may be
    // touched.
    const SCase cases[] = {
        {0, 3, 1, {0, 0, 0, 4, 5, 6}},
        {1, 2, 2, {1, 0, 3, 0, 5, 6}},
        {2, 4, 0, {1, 2, 0, 4, 5, 6}},
    };
    for (const SCase& c : cases)
    {
        std::vector<float> buffer = {1, 2, 3, 4, 5, 6};
        CAudioStream stream(buffer.data(), c.length, c.offset, c.increment);
        EXPECT_FALSE(stream.IsSilent());
        stream.SetSilent(true);
        EXPECT_TRUE(stream.IsSilent());
        EXPECT_EQ(buffer, c.expected) << "increment " << c.increment;
        // This write bypasses the stream, so the flag is still set. Clearing it must leave the 7
        // alone, since the sample may already hold new sound.
        buffer[c.offset] = 7;
        stream.SetSilent(false);
        EXPECT_EQ(buffer[c.offset], 7);
    }
}

TEST(AudioStream, WritableSamplesClearTheSilentFlagAndReadOnlySamplesDoNot)
{
    std::vector<float> buffer(4, 0.0f);
    CAudioStream stream(buffer.data(), 3, 1);
    stream.SetSilent(true);
    // The read-only accessor has to be checked first, because GetSamples clears the flag that the
    // next line expects to find set.
    EXPECT_EQ(stream.GetConstSamples(), buffer.data() + 1);
    EXPECT_TRUE(stream.IsSilent());
    EXPECT_EQ(stream.GetSamples(), buffer.data() + 1);
    EXPECT_FALSE(stream.IsSilent());
}

TEST(AudioStream, ACopyOfAnOwningChannelDuplicatesItsWholeInterleavedBlockAndAViewIsShared)
{
    float* block = new float[6]{1, 2, 3, 4, 5, 6};
    // The last argument hands the block to the owner, so the test must not delete it. The block
    // holds 3 samples at increment 2, which makes 6 floats, and a copy needs all of them to keep
    // the other channel's samples too.
    const CAudioStream owner(block, 3, 0, 2, true);
    const CAudioStream copy(owner);
    ASSERT_NE(copy.samples, owner.samples);
    EXPECT_TRUE(copy.ownsSamples);
    EXPECT_EQ(std::vector<float>(copy.samples, copy.samples + 6), std::vector<float>({1, 2, 3, 4, 5, 6}));

    // A view on the second interleaved channel of the same block. It does not own the memory, so
    // the owner must outlive it and its copy.
    const CAudioStream view(block, 3, 1, 2, false);
    const CAudioStream viewCopy(view);
    EXPECT_EQ(viewCopy.samples, block);
    EXPECT_EQ(viewCopy.GetConstSamples(), block + 1);

    const CAudioStream empty(nullptr, 3, 0, 1, true);
    EXPECT_EQ(CAudioStream(empty).samples, nullptr);
}

TEST(DynamicAudioStream, AChangeOfTheSilentFlagInEitherDirectionZeroesTheBuffer)
{
    CDynamicAudioStream stream;
    stream.SetLength(3);
    std::fill_n(stream.GetSamples(), 3, 1.0f);
    stream.SetSilent(true);
    // Writing straight into the storage leaves the flag set, so the next SetSilent is a real
    // change from silent to sounding.
    std::fill_n(stream.samples.GetData(), 3, 2.0f);
    stream.SetSilent(false);
    EXPECT_EQ(std::vector<float>(stream.GetConstSamples(), stream.GetConstSamples() + 3),
              std::vector<float>(3, 0.0f));
}

TEST(DynamicAudioStream, GrowingASilentStreamLeavesItSoundingWithItsOldSamplesZero)
{
    CDynamicAudioStream stream;
    stream.SetLength(4);
    std::fill_n(stream.GetSamples(), 4, 1.0f);
    stream.silent = true; // marked silent without zeroing, as a filter may find it
    // The ones still in the buffer contradict the silent flag. Growing clears that flag, so the
    // four old samples must become zero or they would suddenly be heard.
    stream.SetLength(8);
    EXPECT_FALSE(stream.IsSilent());
    EXPECT_EQ(stream.GetLength(), 8);
    EXPECT_EQ(std::vector<float>(stream.GetConstSamples(), stream.GetConstSamples() + 4),
              std::vector<float>(4, 0.0f));
}

TEST(DynamicAudioStream, ShrinkingKeepsTheStorageUnlessAskedAndMoreThanOneSampleShorter)
{
    CDynamicAudioStream stream;
    stream.SetLength(8);
    const float* storage = stream.GetConstSamples();
    stream.SetLength(4);
    EXPECT_EQ(stream.GetConstSamples(), storage);
    // The limit is measured against the capacity of 8: a length of 7 is only one sample shorter
    // and keeps the storage, while 4 is four shorter and gives it up.
    stream.SetLength(7, true);
    EXPECT_EQ(stream.samples.GetCapacity(), 8);
    stream.SetLength(4, true);
    EXPECT_EQ(stream.samples.GetCapacity(), 4);
    EXPECT_EQ(stream.GetIncrement(), 1);
}

TEST(EmptyStream, ItsSilentFlagFollowsItsValue)
{
    CEmptyStream stream(16);
    EXPECT_TRUE(stream.IsSilent());
    // An increment of 0 lets a reader step through all 16 samples while reading the same single
    // value.
    EXPECT_EQ(stream.GetIncrement(), 0);
    *stream.GetSamples() = 0.5f;
    EXPECT_FALSE(stream.IsSilent());
    stream.SetSilent(false);
    EXPECT_EQ(stream.value, 0.5f);
    stream.SetSilent(true);
    EXPECT_EQ(stream.value, 0.0f);
    EXPECT_EQ(stream.GetLength(), 16);
}

TEST(StreamLists, ShowTheirStreamsWithoutCopying)
{
    // A count of 4 without an array must show as 0, so that no caller indexes into null.
    CAudioStreams none(4, nullptr, false);
    EXPECT_EQ(none.GetCount(), 0);

    CAudioStreams owned(2, new CAudioStream[2], true);
    EXPECT_EQ(owned.GetCount(), 2);
    EXPECT_EQ(owned.GetAt(1), static_cast<IAudioStream*>(&owned.items[1]));

    CEmptyStreams silent(5, 64);
    // One stream object stands for all five entries, so a write through one entry would be seen
    // through the others.
    EXPECT_EQ(silent.GetAt(0), silent.GetAt(4));
    EXPECT_TRUE(silent.GetAt(3)->IsSilent());
    EXPECT_EQ(silent.GetAt(3)->GetLength(), 64);
}

TEST(StreamLists, AResizedDynamicCollectionKeepsTheSamplesOfItsStreams)
{
    CDynamicAudioStreams streams;
    streams.GetElements().SetSize(1, false);
    // This reference points into the collection's storage and is not used after the next SetSize,
    // which may move the elements. Later reads go through GetAt.
    auto& first = streams.GetElements().GetData()[0];
    first.SetLength(2);
    first.GetSamples()[0] = 3.0f;
    first.GetSamples()[1] = 4.0f;
    streams.GetElements().SetSize(3, false);
    ASSERT_EQ(streams.GetCount(), 3);
    EXPECT_EQ(streams.GetAt(0)->GetLength(), 2);
    EXPECT_EQ(streams.GetAt(0)->GetConstSamples()[1], 4.0f);
    const CDynamicAudioStreams copy(streams);
    EXPECT_NE(copy.GetAt(0)->GetConstSamples(), streams.GetAt(0)->GetConstSamples());
    EXPECT_EQ(copy.GetAt(0)->GetConstSamples()[0], 3.0f);
}

TEST(StreamLists, TheMapperGathersStreamsOfOtherLists)
{
    CAudioStreams a(2, new CAudioStream[2], true);
    CEmptyStreams b(1, 8);
    CAudioStreamsMapper mapper;
    mapper.GetEntries().SetSize(3, false);
    auto* entries = mapper.GetEntries().GetData();
    EXPECT_EQ(mapper.GetAt(2), nullptr);
    // An entry pairs a list with an index in it. The mapper holds just the pointer, so both lists
    // must outlive it and its copies.
    entries[0] = {&b, 0};
    entries[1] = {&a, 1};
    entries[2] = {&a, 0};
    EXPECT_EQ(mapper.GetCount(), 3);
    EXPECT_EQ(mapper.GetAt(0), b.GetAt(0));
    EXPECT_EQ(mapper.GetAt(1), a.GetAt(1));
    EXPECT_EQ(mapper.GetAt(2), a.GetAt(0));
    CAudioStreamsMapper copy;
    copy = mapper;
    EXPECT_EQ(copy.GetAt(1), a.GetAt(1));
}
} // namespace
