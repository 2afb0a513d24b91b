/*
 * Pins down the keyed form that CAudioData::Serialize writes and DeSerialize reads, and the
 * copying of audio data. Most tests build a source, store it in a CMemDataObject, edit single keys
 * where needed, and check either the audio read back or a null result. A form flagged as partial
 * may take absent values from a current object, while an unflagged one must be complete by itself.
 * The tests also hold the reader to its size limits, to finite samples and to clear buffer
 * ownership.
 */
#include "AudioDataSignals.h"

#include "dsp/AudioDataLimits.h"
#include "dsp/AudioStreamOperations.h"
#include "dsp/CAudioData.h"

#include "foundation/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Audio;
using Orvik::Audio::Tests::MakeInterleaved;
using Orvik::Audio::Tests::MakeSeparate;
using Orvik::Serialization::CMemDataObject;

// A null buffer means that the channels do not form one shared block. Silent channels without
// samples count as not interleaved too.
bool IsInterleaved(const DSP::IAudioData& data)
{
    return DSP::GetInterleavedBuffer(data.GetChannels()) != nullptr;
}

// A failed Serialize is recorded with EXPECT because ASSERT cannot be used in a function that
// returns a value; reading is then still tried.
std::unique_ptr<CAudioData> RoundTrip(const DSP::IAudioData& data, const DSP::IAudioData* current = nullptr)
{
    CMemDataObject stored;
    EXPECT_TRUE(CAudioData::Serialize(stored, data));
    return CAudioData::DeSerialize(stored, current);
}

TEST(AudioDataStoredForm, EveryLayoutReadsBackEqualInItsOwnLayout)
{
    struct SCase
    {
        const char* name;
        std::function<std::unique_ptr<CAudioData>()> make;
        // The layout expected after reading, which can differ from the source's: a single separate
        // channel comes back as an interleaved block, and a silent interleaved source comes back
        // without one.
        bool interleaved;
    };
    const SCase cases[] = {
        {"interleaved stereo", [] { return MakeInterleaved(2, 300, 48000); }, true},
        {"interleaved 5 channels", [] { return MakeInterleaved(5, 17, 96000); }, true},
        {"separate stereo", [] { return MakeSeparate(2, 300, 44100); }, false},
        {"one channel", [] { return MakeSeparate(1, 100, 22050); }, true},
        {"silent interleaved",
         []
         {
             auto data = MakeInterleaved(3, 50, 48000);
             DSP::ClearAudioStreams(data->GetChannels());
             return data;
         },
         false},
        {"separate with a silent channel",
         []
         {
             auto data = MakeSeparate(3, 40, 48000);
             data->GetChannel(1).SetSilent(true);
             return data;
         },
         false},
        {"zero channels", [] { return MakeSeparate(0, 100, 48000); }, false},
        {"zero frames", [] { return MakeSeparate(2, 0, 48000); }, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CAudioData> source = c.make();
        const std::unique_ptr<CAudioData> read = RoundTrip(*source);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(AudioDataEquals(*source, *read));
        EXPECT_EQ(read->GetChannels().GetCount(), source->GetChannels().GetCount());
        EXPECT_EQ(IsInterleaved(*read), c.interleaved);
        // Silence is stored as a flag for each channel, so it has to survive in its own right and
        // not merely as samples that happen to be zero.
        for (int i = 0; i < read->GetChannelsCount(); ++i)
        {
            EXPECT_EQ(read->GetChannel(i).IsSilent(), source->GetChannel(i).IsSilent());
        }
    }
}

TEST(AudioDataStoredForm, OneChannelIsStoredAsAnInterleavedBlockThatItsChannelOwns)
{
    const auto data = MakeSeparate(1, 100, 48000);
    CMemDataObject stored;
    ASSERT_TRUE(CAudioData::Serialize(stored, *data));
    // Each variable starts at a value other than the expected one, so a read that reports success
    // but leaves it untouched still fails the test.
    bool interleaved = false;
    bool silent = true;
    std::int64_t bytes = 0;
    int increment = 0;
    int offset = -1;
    EXPECT_TRUE(stored.ReadBool("interleaved", interleaved) && interleaved);
    EXPECT_TRUE(stored.ReadBool("silent", silent) && !silent);
    // A null destination asks for the size alone: 100 frames x 1 channel x 4 bytes = 400.
    EXPECT_TRUE(stored.ReadData("samples", nullptr, bytes));
    EXPECT_EQ(bytes, 400);
    EXPECT_TRUE(stored.ReadInt("audioChannel0Increment", increment));
    EXPECT_EQ(increment, 1);
    EXPECT_TRUE(stored.ReadInt("audioChannel0Offset", offset));
    EXPECT_EQ(offset, 0);
    // The samples of an interleaved block sit once under "samples"; the channel entry holds just
    // its increment and offset into that block.
    EXPECT_FALSE(stored.HasValue("audioChannel0Samples"));
    const auto read = CAudioData::DeSerialize(stored, nullptr);
    ASSERT_NE(read, nullptr);
    // The channel has to own the block that was read, or nothing would free it.
    EXPECT_TRUE(read->GetChannel(0).ownsSamples);
}

TEST(AudioDataStoredForm, ASamplesBlockThatIsNotAWholeNumberOfFloatsLosesItsTrailingBytes)
{
    const auto data = MakeInterleaved(2, 10, 48000);
    CMemDataObject stored;
    ASSERT_TRUE(CAudioData::Serialize(stored, *data));
    // 82 bytes hold 20 whole floats and 2 bytes over. The 20 floats are exactly 2 channels x 10
    // frames, so dropping the rest loses no audio.
    std::vector<unsigned char> bytes(82, 0);
    // Channel 0 has offset 0, so its pointer is the start of the shared block and the 80 bytes
    // cover both channels.
    std::memcpy(bytes.data(), data->GetChannel(0).samples, 80);
    stored.WriteData("samples", bytes.data(), static_cast<std::int64_t>(bytes.size()));
    const auto read = CAudioData::DeSerialize(stored, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(AudioDataEquals(*data, *read));
}

TEST(AudioDataStoredForm, AChannelOfIncrementZeroNeedsNoSamples)
{
    auto data = MakeSeparate(1, 10, 48000);
    data->SetChannelsCount(2);
    // An increment of 0 never moves past the first position, whatever the length. Channel 1 has no
    // buffer here, and the reader has to accept that, although it refuses a channel of increment 1
    // whose samples are absent.
    data->GetChannel(1).increment = 0;
    data->GetChannel(1).length = 10;
    CMemDataObject stored;
    ASSERT_TRUE(CAudioData::Serialize(stored, *data));
    // Makes sure that no samples entry is left for channel 1, whatever Serialize wrote for it.
    stored.RemoveValue("audioChannel1Samples");
    const auto read = CAudioData::DeSerialize(stored, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetChannel(1).GetIncrement(), 0);
    EXPECT_EQ(read->GetChannel(1).GetConstSamples(), nullptr);
}

TEST(AudioDataStoredForm, ASeparateChannelWithAnIncrementReadsBackWithOneFloatPerFrame)
{
    auto data = MakeSeparate(1, 8, 48000);
    data->SetChannelsCount(2);
    DSP::CAudioStream& wide = data->GetChannel(1);
    // 8 frames at an increment of 2 take 16 floats, and frame k is the float at 2 * k. The stored
    // channel is packed to 0, 2, 4 up to 14, so it reads back with increment 1 and still compares
    // equal.
    wide.samples = new float[16];
    wide.ownsSamples = true;
    wide.increment = 2;
    wide.length = 8;
    for (int k = 0; k < 16; ++k)
    {
        wide.samples[k] = static_cast<float>(k);
    }
    const auto read = RoundTrip(*data);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetChannel(1).GetIncrement(), 1);
    EXPECT_TRUE(AudioDataEquals(*read, *data));
}

TEST(AudioDataStoredForm, APartialStreamTakesTheCurrentValueForEveryAbsentValue)
{
    for (const bool interleaved : {true, false})
    {
        SCOPED_TRACE(interleaved ? "interleaved" : "separate");
        const auto current = interleaved ? MakeInterleaved(2, 64, 48000) : MakeSeparate(2, 64, 48000);
        CMemDataObject stored;
        // The flag marks the form as partial. Without it, absent values are not taken from the
        // current object and reading fails.
        stored.SetFlag(true);
        stored.WriteDouble("sampleRate", 44100.0);
        const auto read = CAudioData::DeSerialize(stored, current.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetSampleRate(), 44100.0);
        EXPECT_EQ(IsInterleaved(*read), interleaved);
        // The samples come from the current object although the form names none, and they keep its
        // layout.
        EXPECT_TRUE(DSP::AudioStreamsEqual(read->GetChannels(), current->GetChannels(), -1));
        // The new rate belongs to the object read; the current one must stay as it was.
        EXPECT_EQ(current->GetSampleRate(), 48000.0);
    }
}

TEST(AudioDataStoredForm, APartialStreamKeepsTheCurrentSamplesOnlyWhereTheyCoverTheChannels)
{
    for (const bool interleaved : {true, false})
    {
        SCOPED_TRACE(interleaved ? "interleaved" : "separate");
        const auto current = interleaved ? MakeInterleaved(2, 64, 48000) : MakeSeparate(2, 64, 48000);
        // The current object holds 64 frames: 32 fit, 65 is one too many, and 2^22 is far more
        // than there are samples for.
        for (const std::int64_t frames : {std::int64_t{32}, std::int64_t{65}, std::int64_t{1} << 22})
        {
            SCOPED_TRACE(frames);
            CMemDataObject stored;
            stored.SetFlag(true);
            stored.WriteInt64("samplesCount", frames);
            const auto read = CAudioData::DeSerialize(stored, current.get());
            if (frames > 64)
            {
                EXPECT_EQ(read, nullptr) << "the samples would grow with zeros";
                continue;
            }
            ASSERT_NE(read, nullptr);
            // A smaller count keeps the start of the current samples, so the comparison stops
            // after the 32 frames that are left.
            EXPECT_TRUE(DSP::AudioStreamsEqual(read->GetChannels(), current->GetChannels(), frames));
        }
    }
}

TEST(AudioDataStoredForm, APartialStreamFailsWhereTheCurrentValueHasNoChannelToDefaultFrom)
{
    const auto current = MakeSeparate(1, 64, 48000);
    CMemDataObject stored;
    stored.SetFlag(true);
    // The current object has a channel 0 but no channel 1, so the second channel finds neither
    // stored values nor defaults.
    stored.WriteInt("channelsCount", 2);
    EXPECT_EQ(CAudioData::DeSerialize(stored, current.get()), nullptr);
    // This form lacks the partial flag, so a rate alone is not enough even though a current object
    // is passed.
    CMemDataObject complete;
    complete.WriteDouble("sampleRate", 44100.0);
    EXPECT_EQ(CAudioData::DeSerialize(complete, current.get()), nullptr);
}

// A stored form of silent channels: separate, or one silent interleaved block.
CMemDataObject StoreSilent(int channels, std::int64_t frames, bool interleaved)
{
    // The keys are written by hand, not through Serialize, so that counts at and beyond the limits
    // can be tested without building such audio first.
    CMemDataObject stored;
    stored.WriteInt("channelsCount", channels);
    stored.WriteInt64("samplesCount", frames);
    stored.WriteDouble("sampleRate", 48000.0);
    stored.WriteBool("interleaved", interleaved);
    if (interleaved)
    {
        stored.WriteBool("silent", true);
        // The length counts floats over the whole block, not frames: 2 channels of 50 frames give
        // 100.
        stored.WriteInt64("interleavedDataLength", frames * channels);
    }
    for (int i = 0; i < channels; ++i)
    {
        const std::string prefix = "audioChannel" + std::to_string(i);
        stored.WriteBool((prefix + "Silent").c_str(), true);
        // Interleaved channels step over each other: with 2 channels both have increment 2, at
        // offsets 0 and 1. A separate channel steps by 1.
        stored.WriteInt((prefix + "Increment").c_str(), interleaved ? channels : 1);
        if (interleaved)
        {
            stored.WriteInt((prefix + "Offset").c_str(), i);
        }
    }
    return stored;
}

TEST(AudioDataStoredForm, SilentChannelsHoldNoBufferAndTheLimitsCountThemToo)
{
    // The float limit covers the channels together, so each stereo channel gets half. One more
    // frame adds two floats and goes past the limit.
    const std::int64_t stereoLimit = kMaxAudioFloats / 2;
    const struct
    {
        const char* name;
        int channels;
        std::int64_t frames;
        bool interleaved;
        bool read;
    } cases[] = {
        {"separate stereo at the limit", 2, stereoLimit, false, true},
        {"interleaved stereo at the limit", 2, stereoLimit, true, true},
        {"separate stereo beyond the floats", 2, stereoLimit + 1, false, false},
        {"interleaved stereo beyond the floats", 2, stereoLimit + 1, true, false},
        {"mono beyond the frames", 1, kMaxAudioFrames + 1, false, false},
        {"too many channels", kMaxAudioChannels + 1, 1, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto read = CAudioData::DeSerialize(StoreSilent(c.channels, c.frames, c.interleaved), nullptr);
        // A wrong result ends the test here; a refusal that was expected leaves nothing further to
        // check, so the loop moves on.
        ASSERT_EQ(read != nullptr, c.read);
        if (read == nullptr)
        {
            continue;
        }
        EXPECT_EQ(read->GetSamplesCount(), static_cast<std::uint64_t>(c.frames));
        for (int i = 0; i < c.channels; ++i)
        {
            EXPECT_TRUE(read->GetChannel(i).IsSilent());
            EXPECT_EQ(read->GetChannel(i).GetLength(), c.frames);
            // The full length is kept with no samples behind it, so code that reads a channel must
            // check for silence or a null pointer before using the length.
            EXPECT_EQ(read->GetChannel(i).GetConstSamples(), nullptr);
        }
        // It is stored again as it was read: silent, without samples.
        CMemDataObject again;
        ASSERT_TRUE(CAudioData::Serialize(again, *read));
        EXPECT_FALSE(again.HasValue("audioChannel0Samples"));
        EXPECT_NE(CAudioData::DeSerialize(again, nullptr), nullptr);
    }
}

TEST(AudioDataStoredForm, StoredSamplesThatAreNotFiniteReadAsZero)
{
    // The finite values lie outside -1 to 1 on purpose: they must come back unchanged, which shows
    // that reading does not clip.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 3.5F, -2.0F};
    for (const bool interleaved : {false, true})
    {
        SCOPED_TRACE(interleaved ? "interleaved" : "separate");
        auto data = interleaved ? MakeInterleaved(2, 5, 48000) : MakeSeparate(2, 5, 48000);
        for (int c = 0; c < 2; ++c)
        {
            DSP::CAudioStream& channel = data->GetChannel(c);
            for (int k = 0; k < 5; ++k)
            {
                // Stepping by the channel's own increment lets one loop fill both layouts; in the
                // interleaved pair that is every second float.
                channel.GetSamples()[k * channel.increment] = values[k];
            }
        }
        const auto read = RoundTrip(*data);
        ASSERT_NE(read, nullptr);
        for (int c = 0; c < 2; ++c)
        {
            const DSP::CAudioStream& channel = read->GetChannel(c);
            const float expected[] = {0.0F, 0.0F, 0.0F, 3.5F, -2.0F};
            for (int k = 0; k < 5; ++k)
            {
                EXPECT_EQ(channel.GetConstSamples()[k * channel.increment], expected[k]) << c << ", " << k;
            }
        }
    }
}

// Starts each case from a form that reads back, spoils one thing and expects null. What the forms
// have in common is that they would otherwise lead to absent values, reads outside a buffer or
// sizes beyond the limits.
TEST(AudioDataStoredForm, MalformedFormsFailCleanly)
{
    using Mutation = std::function<void(CMemDataObject&)>;
    struct SCase
    {
        const char* name;
        bool interleaved;
        Mutation mutate;
    };
    // These helpers return the edit as a function, so the table can list it and the loop can apply
    // it later to a fresh form. They capture by value because their parameters are gone by then.
    const auto remove = [](const char* key) { return [key](CMemDataObject& s) { s.RemoveValue(key); }; };
    const auto setInt = [](const char* key, int value)
    { return [key, value](CMemDataObject& s) { s.WriteInt(key, value); }; };
    const auto setInt64 = [](const char* key, std::int64_t value)
    { return [key, value](CMemDataObject& s) { s.WriteInt64(key, value); }; };
    const auto setDouble = [](const char* key, double value)
    { return [key, value](CMemDataObject& s) { s.WriteDouble(key, value); }; };
    const auto setBytes = [](const char* key, std::int64_t size)
    {
        return [key, size](CMemDataObject& s)
        {
            // The content is zeros because these cases turn on the size of the block alone.
            const std::vector<unsigned char> bytes(static_cast<std::size_t>(size), 0);
            s.WriteData(key, bytes.data(), size);
        };
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The interleaved source has 2 channels x 100 frames = 200 floats, at indexes 0 to 199. 101
    // frames would need 202. With offset 1 and increment 3, frame 99 falls on 1 + 99 * 3 = 298;
    // with offset 2 and increment 2 it falls on 200, just past the end. A separate channel holds
    // 100 floats, so both 99 and 101 are refused: its size must match exactly.
    const SCase cases[] = {
        {"no channelsCount", true, remove("channelsCount")},
        {"no samplesCount", true, remove("samplesCount")},
        {"no sampleRate", true, remove("sampleRate")},
        {"no interleaved", true, remove("interleaved")},
        {"negative channelsCount", true, setInt("channelsCount", -1)},
        {"too many channels", true, setInt("channelsCount", 1000)},
        {"negative samplesCount", true, setInt64("samplesCount", -5)},
        {"samplesCount of 2^31", true, setInt64("samplesCount", std::int64_t{1} << 31)},
        {"samplesCount of 2^40", false, setInt64("samplesCount", std::int64_t{1} << 40)},
        {"NaN rate", true, setDouble("sampleRate", nan)},
        {"infinite rate", true, setDouble("sampleRate", infinity)},
        {"negative rate", true, setDouble("sampleRate", -48000.0)},
        {"no samples block", true, remove("samples")},
        {"samples block shorter than the extent", true, setBytes("samples", 4 * 100)},
        {"more frames than the block holds", true, setInt64("samplesCount", 101)},
        {"interleaved increment 0", true, setInt("audioChannel1Increment", 0)},
        {"interleaved increment -2", true, setInt("audioChannel0Increment", -2)},
        {"interleaved increment beyond the block", true, setInt("audioChannel1Increment", 3)},
        {"negative offset", true, setInt("audioChannel1Offset", -1)},
        {"offset beyond the block", true, setInt("audioChannel1Offset", 2)},
        {"no offset", true, remove("audioChannel1Offset")},
        {"channels that do not form one block", true,
         [](CMemDataObject& s)
         {
             // Channel 1 would use floats 99 to 198, which lie inside the block. A bounds check
             // alone would let this through; it fails because the two channels do not interleave.
             s.WriteInt("audioChannel1Increment", 1);
             s.WriteInt("audioChannel1Offset", 99);
         }},
        {"no increment", true, remove("audioChannel0Increment")},
        {"silent with a huge buffer", true,
         [](CMemDataObject& s)
         {
             // A silent block needs no samples, yet its declared length is still held to the
             // limits.
             s.WriteBool("silent", true);
             s.WriteInt64("interleavedDataLength", std::int64_t{1} << 40);
         }},
        {"silent with a buffer shorter than the extent", true,
         [](CMemDataObject& s)
         {
             // The two channels reach over 200 floats, so a declared length of 10 contradicts them
             // even though nothing is read from the block.
             s.WriteBool("silent", true);
             s.WriteInt64("interleavedDataLength", 10);
         }},
        {"separate without samples", false, remove("audioChannel1Samples")},
        {"separate samples shorter than the channel", false, setBytes("audioChannel1Samples", 4 * 99)},
        {"separate samples longer than the channel", false, setBytes("audioChannel1Samples", 4 * 101)},
        {"separate negative increment", false, setInt("audioChannel0Increment", -1)},
        {"separate increment beyond every buffer", false, setInt("audioChannel0Increment", 1 << 30)},
        {"separate silent channels beyond the limit", false,
         [](CMemDataObject& s)
         {
             // 2^31 - 1 is the largest signed 32-bit value, so the count passes a check that looks
             // just for 32-bit overflow. Silence does not exempt the channels from the limits.
             s.WriteInt64("samplesCount", (std::int64_t{1} << 31) - 1);
             for (const char* key : {"audioChannel0Silent", "audioChannel1Silent"})
             {
                 s.WriteBool(key, true);
             }
             // Frames times increment comes to about 2^51, which needs 64-bit arithmetic.
             s.WriteInt("audioChannel0Increment", 1 << 20);
         }},
        {"separate samples of the wrong kind", false, setInt("audioChannel0Samples", 1)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto source = c.interleaved ? MakeInterleaved(2, 100, 48000) : MakeSeparate(2, 100, 48000);
        CMemDataObject stored;
        ASSERT_TRUE(CAudioData::Serialize(stored, *source));
        // The untouched form must read back first; otherwise the null below could have some other
        // cause than the edit.
        ASSERT_NE(CAudioData::DeSerialize(stored, nullptr), nullptr);
        c.mutate(stored);
        EXPECT_EQ(CAudioData::DeSerialize(stored, nullptr), nullptr);
        // The source itself would be a perfect set of defaults, but the form is not flagged as
        // partial, so nothing is borrowed from it.
        EXPECT_EQ(CAudioData::DeSerialize(stored, source.get()), nullptr) << "with a current value";
    }
}

TEST(AudioData, ACopyOwnsItsBuffersAndOutlivesItsSource)
{
    for (const bool interleaved : {true, false})
    {
        SCOPED_TRACE(interleaved ? "interleaved" : "separate");
        auto source = interleaved ? MakeInterleaved(3, 200, 48000) : MakeSeparate(3, 200, 48000);
        // The expected values need a holder that survives the source. This one is built through
        // the interface constructor, which gives separate channels, so in the interleaved round
        // the comparison also crosses layouts.
        const auto reference = std::make_unique<CAudioData>(static_cast<const DSP::IAudioData&>(*source));
        const auto copy = std::make_unique<CAudioData>(*source);
        EXPECT_EQ(IsInterleaved(*copy), interleaved);
        for (int i = 0; i < 3; ++i)
        {
            // Different addresses prove that the samples were copied and not shared.
            EXPECT_NE(copy->GetChannel(i).GetConstSamples(), source->GetChannel(i).GetConstSamples());
        }
        // Destroying the source before the comparison exposes a copy that still points into the
        // source's buffers.
        source.reset();
        EXPECT_TRUE(AudioDataEquals(*copy, *reference));
    }
}

TEST(AudioData, ACopyFromTheInterfaceIsSeparateAndEqual)
{
    const auto source = MakeInterleaved(2, 50, 48000);
    const CAudioData copy(static_cast<const DSP::IAudioData&>(*source));
    EXPECT_FALSE(IsInterleaved(copy));
    // In the interleaved source channel 1 merely borrows the block of channel 0; in the copy it
    // has a buffer of its own to free.
    EXPECT_TRUE(copy.GetChannel(1).ownsSamples);
    EXPECT_TRUE(AudioDataEquals(copy, *source));
    // The samples are the same as in the source, so the rate alone has to make the two unequal.
    const auto other = MakeInterleaved(2, 50, 44100);
    EXPECT_FALSE(AudioDataEquals(*other, *source));
}
} // namespace
