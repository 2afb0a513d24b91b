/*
 * Checks the property values that carry audio: CAudioDataPropertyValue, which keeps the loaded
 * data beside a version resampled to a target rate, and CDSPAudioDataPropertyValue, which holds
 * its audio directly. SetSampleRate decides which data GetAudioData hands out, while
 * GetLoadedAudioData keeps returning the original. Stored to a file-like stream, the loaded
 * samples are written; in an in-memory step, references are kept instead. Many checks compare
 * addresses, because sharing without a copy is part of what is promised.
 */
#include "AudioDataSignals.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/CAudioData.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "dsp/CDSPAudioDataPropertyValue.h"
#include "dsp/ISampleRate.h"

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/serialization/CIncrementalMemDataObject.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Orvik::Audio;
using Orvik::Audio::Tests::MakeInterleaved;
using Orvik::Audio::Tests::MakeSeparate;
using Orvik::DataModel::Objects::IDynamicPropertyValue;
using Orvik::Runtime::TTypeIdentity;
using Orvik::Serialization::CMemDataObject;

// GetInterface returns an untyped pointer, so the cast must name exactly the type whose id was
// asked for. The result is null when the value does not offer that view.
const DSP::IAudioData* AudioView(const IDynamicPropertyValue& value)
{
    return static_cast<const DSP::IAudioData*>(value.GetInterface(TTypeIdentity<DSP::IAudioData>::Id));
}

DSP::ISampleRate* RateView(IDynamicPropertyValue& value)
{
    return static_cast<DSP::ISampleRate*>(value.GetInterface(TTypeIdentity<DSP::ISampleRate>::Id));
}

// Written as a typed value and read back through the class registry, as a
// preset stores a custom property.
std::unique_ptr<IDynamicPropertyValue> TypedRoundTrip(const IDynamicPropertyValue& value)
{
    // The reader creates the object and stores it through the address of the local pointer; the
    // unique_ptr then takes ownership. After a failed read the result may be null, so callers
    // assert on it before use.
    CMemDataObject stored;
    EXPECT_TRUE(Orvik::Serialization::CTypeSerializer(&value).Serialize(stored));
    IDynamicPropertyValue* read = nullptr;
    Orvik::Serialization::TRuntimeDeSerializer<IDynamicPropertyValue> reader(&read);
    EXPECT_TRUE(reader.DeSerialize(stored));
    return std::unique_ptr<IDynamicPropertyValue>(read);
}

// What is stored is the loaded data and not the resampled version, so loss from resampling does
// not build up over repeated saves. The third case hands out 44100 while stored, yet reads back at
// 48000.
TEST(AudioDataPropertyValue, RoundTripsThroughTheRegistryWithItsLoadedData)
{
    struct SCase
    {
        const char* name;
        bool withData;
        bool autoResample;
        double targetRate;
    };
    const SCase cases[] = {
        {"stereo, following the rate", true, true, 0.0},
        {"stereo, as loaded", true, false, 0.0},
        {"resampled: the loaded data is stored", true, true, 44100.0},
        {"no data", false, false, 0.0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAudioDataPropertyValue value(c.withData ? MakeInterleaved(2, 480, 48000).release() : nullptr,
                                      c.autoResample);
        // A target of 0.0 in the table means that the rate is left alone. The assertion makes sure
        // that resampled data really exists, as otherwise the case would prove nothing.
        if (c.targetRate != 0.0)
        {
            value.SetSampleRate(c.targetRate);
            ASSERT_NE(value.GetAudioData(), value.GetLoadedAudioData());
        }
        const std::unique_ptr<IDynamicPropertyValue> read = TypedRoundTrip(value);
        ASSERT_NE(read, nullptr);
        const auto* copy = static_cast<const CAudioDataPropertyValue*>(
            read->GetInterface(TTypeIdentity<CAudioDataPropertyValue>::Id));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetAutoResample(), c.autoResample);
        ASSERT_EQ(copy->GetAudioData() != nullptr, c.withData);
        if (c.withData)
        {
            EXPECT_TRUE(AudioDataEquals(*copy->GetAudioData(), *value.GetLoadedAudioData()));
            EXPECT_EQ(copy->GetSampleRate(), 48000.0);
        }
    }
}

// In a state kept in memory that holds values by reference (an undo step),
// the value shares its loaded and resampled data: read back through the
// registry it hands out the very same data, and the step holds it after the
// value is gone. A file keeps the samples themselves (the round trip above).
TEST(AudioDataPropertyValue, AStateInMemorySharesTheDataInsteadOfCopyingIt)
{
    for (const bool resampled : {false, true})
    {
        SCOPED_TRACE(resampled ? "resampled" : "as loaded");
        auto value = std::make_unique<CAudioDataPropertyValue>(MakeSeparate(2, 4800, 48000).release(), true);
        if (resampled)
            value->SetSampleRate(44100.0);
        // These addresses are kept for comparison after the value is gone.
        const DSP::IAudioData* loaded = value->GetLoadedAudioData();
        const DSP::IAudioData* handedOut = value->GetAudioData();
        Orvik::Serialization::CIncrementalMemDataObject step;
        ASSERT_TRUE(Orvik::Serialization::CTypeSerializer(value.get()).Serialize(step));
        // Destroying the value before the read leaves the step to keep the data alive. If it held
        // no references, the addresses could not be relied on below.
        value.reset();
        IDynamicPropertyValue* read = nullptr;
        Orvik::Serialization::TRuntimeDeSerializer<IDynamicPropertyValue> reader(&read);
        ASSERT_TRUE(reader.DeSerialize(step));
        const std::unique_ptr<IDynamicPropertyValue> owned(read);
        const auto* copy = static_cast<const CAudioDataPropertyValue*>(
            read->GetInterface(TTypeIdentity<CAudioDataPropertyValue>::Id));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetLoadedAudioData(), loaded);
        EXPECT_EQ(copy->GetAudioData(), handedOut) << "nothing resampled again";
        // The target rate travels with the data; without it the value would return to 48000 and
        // hand out the loaded data.
        EXPECT_EQ(copy->GetSampleRate(), resampled ? 44100.0 : 48000.0);
        EXPECT_TRUE(copy->GetAutoResample());
    }
}

// A read must either succeed as a whole or change nothing. The stream holds a valid "autoResample"
// of false ahead of a bad channel count, so a flag applied too early would show up in the last
// check of this part.
TEST(AudioDataPropertyValue, AFailedReadLeavesTheValueAsItWas)
{
    CMemDataObject stored;
    stored.WriteBool("autoResample", false);
    stored.WriteBool("isNull", false);
    stored.WriteInt("channelsCount", -3);
    CAudioDataPropertyValue value(MakeSeparate(1, 10, 48000).release(), true);
    const DSP::IAudioData* before = value.GetAudioData();
    EXPECT_FALSE(value.DeSerialize(stored));
    EXPECT_EQ(value.GetAudioData(), before);
    EXPECT_TRUE(value.GetAutoResample());

    CMemDataObject incomplete;
    incomplete.WriteBool("isNull", true);
    EXPECT_FALSE(value.DeSerialize(incomplete)) << "a complete stream needs \"autoResample\"";
    EXPECT_EQ(value.GetAudioData(), before);
    // The same data is accepted from a partial stream, where a missing field means "leave as it
    // is".
    EXPECT_TRUE(value.DeSerialize(Orvik::Serialization::CPartialReadStream(incomplete)));
    EXPECT_EQ(value.GetAudioData(), nullptr) << "a stored null clears the value";
}

// The partial stream changes the rate of the loaded data but not its samples, so 100 samples now
// count as 96000 Hz. The target rate stays at 48000, so the data handed out must be made anew: 100
// * 48000 / 96000 = 50 samples.
TEST(AudioDataPropertyValue, APartialStreamUpdatesTheLoadedData)
{
    CAudioDataPropertyValue value(MakeSeparate(2, 100, 48000).release(), true);
    CMemDataObject stored;
    stored.WriteDouble("sampleRate", 96000.0);
    ASSERT_TRUE(value.DeSerialize(Orvik::Serialization::CPartialReadStream(stored)));
    ASSERT_NE(value.GetLoadedAudioData(), nullptr);
    EXPECT_EQ(value.GetLoadedAudioData()->GetSampleRate(), 96000.0);
    EXPECT_EQ(value.GetLoadedAudioData()->GetSamplesCount(), 100u);
    ASSERT_NE(value.GetAudioData(), nullptr);
    EXPECT_EQ(value.GetAudioData()->GetSampleRate(), 48000.0) << "still at the target rate";
    EXPECT_EQ(value.GetAudioData()->GetSamplesCount(), 50u);
}

// The target rate starts as the loaded rate. Another rate produces separate data, and going back
// hands out the original object again, with no second conversion that could alter the samples.
TEST(AudioDataPropertyValue, TheTargetRateResamplesAndTheLoadedRateRestores)
{
    CAudioDataPropertyValue value(MakeSeparate(2, 4800, 48000).release(), true);
    const DSP::IAudioData* loaded = value.GetLoadedAudioData();
    DSP::ISampleRate* rate = RateView(value);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->GetSampleRate(), 48000.0);

    rate->SetSampleRate(44100.0);
    const DSP::IAudioData* resampled = value.GetAudioData();
    ASSERT_NE(resampled, nullptr);
    EXPECT_NE(resampled, loaded);
    EXPECT_EQ(resampled->GetSampleRate(), 44100.0);
    EXPECT_EQ(AudioView(value), resampled);

    // Taken while the value is resampled, so that the later change of rate can show that value and
    // clone are independent.
    const std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
    EXPECT_EQ(AudioView(*clone), resampled) << "clones share the resampled data";

    rate->SetSampleRate(48000.0);
    EXPECT_EQ(value.GetAudioData(), loaded);
    EXPECT_EQ(AudioView(*clone), resampled) << "the clone keeps its own reference";

    // New data keeps a target rate that is set when the value follows the rate.
    value.SetSampleRate(96000.0);
    // 480 samples at 48000 arrive while the target is 96000, and they are converted at once
    // instead of resetting the target.
    value.SetAudioData(MakeSeparate(1, 480, 48000).release());
    ASSERT_NE(value.GetAudioData(), nullptr);
    EXPECT_EQ(value.GetAudioData()->GetSampleRate(), 96000.0);
}

// The rate view is how others reach the target rate, so a value meant to stay as loaded does not
// offer it. Calling SetSampleRate on the object itself still works.
TEST(AudioDataPropertyValue, AValueAsLoadedOffersNoRateViewButCanStillBeResampled)
{
    CAudioDataPropertyValue value(MakeSeparate(1, 4800, 48000).release(), false);
    EXPECT_EQ(RateView(value), nullptr);
    value.SetSampleRate(24000.0);
    ASSERT_NE(value.GetAudioData(), nullptr);
    EXPECT_EQ(value.GetAudioData()->GetSampleRate(), 24000.0);

    // New data replaces the target rate when the value does not follow it.
    value.SetAudioData(MakeSeparate(1, 100, 22050).release());
    EXPECT_EQ(value.GetSampleRate(), 22050.0);
    // The new data sets the target to its own rate, so nothing needs resampling and both getters
    // return the same object.
    EXPECT_EQ(value.GetAudioData(), value.GetLoadedAudioData());
}

// Equality depends on the samples handed out, not on how they are kept: separate and interleaved
// channels are equal, and so are values with different autoResample settings. It must also hold in
// both directions between the two classes.
TEST(AudioDataPropertyValue, EqualityComparesTheDataHandedOut)
{
    const CAudioDataPropertyValue empty;
    const CAudioDataPropertyValue otherEmpty;
    const CAudioDataPropertyValue stereo(MakeSeparate(2, 50, 48000).release(), true);
    const CAudioDataPropertyValue sameStereo(MakeInterleaved(2, 50, 48000).release(), false);
    const CAudioDataPropertyValue mono(MakeSeparate(1, 50, 48000).release(), true);
    CDSPAudioDataPropertyValue dsp;
    dsp.GetAudioData().SetSampleRate(48000);
    // The channels must exist with room for 50 samples before the copy, which writes into them.
    dsp.GetAudioData().AllocateSeparateChannels(2, 50);
    DSP::CopyAudioStreams(stereo.GetAudioData()->GetChannels(), dsp.GetAudioData().GetChannels(), 50);

    // Two values without data are equal, but one without data never equals one that has some,
    // whichever side is asked.
    EXPECT_TRUE(empty.IsEqual(otherEmpty));
    EXPECT_FALSE(empty.IsEqual(stereo));
    EXPECT_FALSE(stereo.IsEqual(empty));
    EXPECT_TRUE(stereo.IsEqual(sameStereo));
    EXPECT_FALSE(stereo.IsEqual(mono));
    EXPECT_TRUE(stereo.IsEqual(dsp));
    EXPECT_TRUE(dsp.IsEqual(stereo));
    EXPECT_FALSE(empty.IsEqual(dsp));
    EXPECT_FALSE(dsp.IsEqual(empty));
}

// A clone of this value is of the other class, with its own copy of the samples, so later changes
// to the source do not reach it. Its stored form is read through CAudioData instead of by the
// class itself.
TEST(DSPAudioDataPropertyValue, ClonesIntoAValueThatFollowsTheRateAndIsNotReadBack)
{
    CDSPAudioDataPropertyValue dsp;
    const auto data = MakeInterleaved(2, 64, 48000);
    dsp.GetAudioData().SetSampleRate(48000);
    dsp.GetAudioData().AllocateSeparateChannels(2, 64);
    DSP::CopyAudioStreams(data->GetChannels(), dsp.GetAudioData().GetChannels(), 64);

    const std::unique_ptr<IDynamicPropertyValue> clone(dsp.Clone());
    // The interface lookup confirms the class of the clone; the result is null for a value that is
    // not a CAudioDataPropertyValue.
    const auto* value = static_cast<const CAudioDataPropertyValue*>(
        clone->GetInterface(TTypeIdentity<CAudioDataPropertyValue>::Id));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->GetAutoResample());
    ASSERT_NE(value->GetAudioData(), nullptr);
    EXPECT_NE(value->GetAudioData(), &dsp.GetAudioData()) << "the clone holds a copy";
    EXPECT_TRUE(AudioDataEquals(*value->GetAudioData(), *data));

    CMemDataObject stored;
    ASSERT_TRUE(dsp.Serialize(stored));
    const auto read = CAudioData::DeSerialize(stored, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(AudioDataEquals(*read, *data));
    // Reading is refused even for data this object has just written, and the 64 samples it holds
    // remain.
    EXPECT_FALSE(dsp.DeSerialize(stored));
    EXPECT_EQ(dsp.GetAudioData().GetSamplesCount(), 64u);
}
} // namespace
