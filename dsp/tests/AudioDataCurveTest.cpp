/*
 * Checks two functions that can share their data between clones: CAudioDataCurve, which shows
 * audio over x from 0 to 1, and CFunctionMTRefCountProxy, which forwards to another function.
 * Content arrives through a setter, a constructor or DeSerialize, and replacing it in one object
 * must leave its clones untouched. A refused read keeps the old content, while a stored null is a
 * valid read that clears it.
 */
#include "AudioDataSignals.h"

#include "dsp/CAudioData.h"
#include "dsp/CAudioDataCurve.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "dsp/CFunctionMTRefCountProxy.h"

#include "math/CConstantFunction.h"

#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CPartialReadStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Audio;
using Orvik::Audio::Tests::MakeInterleaved;
using Orvik::Audio::Tests::MakeSeparate;
using Orvik::Audio::Tests::TestSample;
using Orvik::DataModel::Objects::IDynamicPropertyValue;
using Orvik::Math::CConstantFunction;
using Orvik::Math::CFunctionMTRefCountProxy;
using Orvik::Math::IFunction;
using Orvik::Serialization::CMemDataObject;
using SharedValue =
    Orvik::Core::MTRefCountItem<const IDynamicPropertyValue&, Orvik::Core::OwnedPtr<IDynamicPropertyValue>>;

// Mono audio whose frame k holds k.
CAudioData* MakeRamp(int frames)
{
    // The caller takes ownership of the raw pointer. Whole numbers of this size are exact in a
    // float, so the tests can compare frames with EXPECT_EQ.
    auto* data = new CAudioData();
    data->SetSampleRate(48000);
    data->AllocateSeparateChannels(1, static_cast<std::uint64_t>(frames));
    for (int k = 0; k < frames; ++k)
    {
        data->GetChannel(0).samples[k] = static_cast<float>(k);
    }
    return data;
}

// The frame is x times the number of frames shown, held between 0 and the last frame. With a limit
// of 500, x = 0.5 gives frame 250, and x = 1.0 gives 499 because 500 is past the end.
TEST(AudioDataCurve, ShowsTheFrameAtXWithinTheLimit)
{
    CAudioDataCurve curve;
    EXPECT_EQ(curve.Evaluate(0.5), 0.0) << "no audio";
    curve.SetOwnedAudio(MakeRamp(1000));
    struct SCase
    {
        std::int64_t limit;
        double x;
        double frame;
    };
    // A limit of -1 shows the whole audio. A limit of 5000 exceeds the 1000 frames and is cut to
    // them, so x = 0.25 gives frame 250 and not 1250.
    const SCase cases[] = {
        {-1, 0.5, 500},  {-1, 1.0, 999}, {-1, 0.0, 0},    {500, 0.5, 250},
        {500, 1.0, 499}, {500, -0.1, 0}, {500, 7.0, 499}, {5000, 0.25, 250},
    };
    for (const SCase& c : cases)
    {
        curve.SetLimit(c.limit);
        EXPECT_EQ(curve.Evaluate(c.x), c.frame) << "limit " << c.limit << ", x " << c.x;
    }
    // Zero is a real limit, unlike -1: no frame is left to show, so the curve is 0.
    curve.SetLimit(0);
    EXPECT_EQ(curve.Evaluate(0.5), 0.0);
}

TEST(AudioDataCurve, AveragesOverEveryChannelIncludingEmptyOnes)
{
    CAudioDataCurve curve;
    auto data = MakeSeparate(2, 100, 48000);
    DSP::CAudioStream& second = data->GetChannel(1);
    // Setting the pointer to null after the delete keeps the audio object from freeing the samples
    // again.
    delete[] second.samples;
    second.samples = nullptr;
    second.length = 0;
    curve.SetOwnedAudio(data.release());
    // The empty channel adds nothing to the sum but still counts in the divisor, hence half of
    // channel 0 at frame 50.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5), TestSample(0, 50) / 2);

    curve.SetOwnedAudio(MakeInterleaved(3, 100, 48000).release());
    EXPECT_FLOAT_EQ(curve.Evaluate(0.1), (TestSample(0, 10) + TestSample(1, 10) + TestSample(2, 10)) / 3);
}

TEST(AudioDataCurve, AClonedCurveKeepsItsAudio)
{
    CAudioDataCurve owning;
    owning.SetOwnedAudio(MakeRamp(100));
    owning.SetLimit(50);
    std::unique_ptr<IFunction> clone(owning.Clone());
    // Dropping the original's audio before evaluating proves that the clone does not depend on it.
    // With the limit of 50, x = 1.0 is frame 49.
    owning.SetOwnedAudio(nullptr);
    EXPECT_EQ(clone->Evaluate(1.0), 49.0) << "its own copy, with the limit";

    auto* shared = new SharedValue(new CAudioDataPropertyValue(MakeRamp(10), false));
    CAudioDataCurve sharing;
    sharing.SetSharedAudio(shared);
    // Gives up the creator's reference; the curve has taken its own, and that one now keeps the
    // value alive.
    shared->Release();
    clone.reset(sharing.Clone());
    EXPECT_EQ(dynamic_cast<CAudioDataCurve&>(*clone).GetAudio(), sharing.GetAudio()) << "shared, not copied";
    sharing.SetOwnedAudio(nullptr);
    EXPECT_EQ(clone->Evaluate(1.0), 9.0) << "the clone holds its reference";
}

TEST(AudioDataCurve, RoundTripsItsAudioAndKeepsItOnAFailedRead)
{
    CAudioDataCurve curve;
    curve.SetOwnedAudio(MakeInterleaved(2, 40, 44100).release());
    CMemDataObject stored;
    ASSERT_TRUE(curve.Serialize(stored));
    CAudioDataCurve read;
    ASSERT_TRUE(read.DeSerialize(stored));
    ASSERT_NE(read.GetAudio(), nullptr);
    EXPECT_TRUE(AudioDataEquals(*read.GetAudio(), *curve.GetAudio()));

    // The negative sample count must make the read fail. Comparing the address afterwards shows
    // that the old audio was neither replaced nor rebuilt.
    CMemDataObject malformed;
    malformed.WriteBool("isNull", false);
    malformed.WriteInt("channelsCount", 2);
    malformed.WriteInt64("samplesCount", -5);
    malformed.WriteDouble("sampleRate", 44100);
    const DSP::IAudioData* before = read.GetAudio();
    EXPECT_FALSE(read.DeSerialize(malformed));
    EXPECT_EQ(read.GetAudio(), before);

    // A curve without audio writes a null, and reading that succeeds and clears the audio.
    CMemDataObject null;
    ASSERT_TRUE(CAudioDataCurve().Serialize(null));
    EXPECT_TRUE(read.DeSerialize(null));
    EXPECT_EQ(read.GetAudio(), nullptr);
}

TEST(FunctionMTRefCountProxy, ClonesShareOneFunctionAndReadingReplacesOnlyTheirOwn)
{
    CFunctionMTRefCountProxy empty;
    EXPECT_EQ(empty.Evaluate(1.0), 0.0);

    // A proxy takes ownership of the function it is given, and a clone points to the same one.
    // Reading must therefore install a new function: changing the shared one in place would turn
    // the clone's 3.0 into 7.0 as well.
    CFunctionMTRefCountProxy proxy(new CConstantFunction(3.0));
    const std::unique_ptr<IFunction> clone(proxy.Clone());
    EXPECT_EQ(dynamic_cast<CFunctionMTRefCountProxy&>(*clone).GetFunction(), proxy.GetFunction());

    CMemDataObject stored;
    ASSERT_TRUE(CFunctionMTRefCountProxy(new CConstantFunction(7.0)).Serialize(stored));
    ASSERT_TRUE(proxy.DeSerialize(stored));
    EXPECT_EQ(proxy.Evaluate(0.0), 7.0);
    EXPECT_EQ(clone->Evaluate(0.0), 3.0) << "the other proxy keeps the old function";

    ASSERT_TRUE(empty.DeSerialize(stored)) << "a proxy without a function creates one";
    EXPECT_EQ(empty.Evaluate(0.0), 7.0);

    CMemDataObject null;
    ASSERT_TRUE(CFunctionMTRefCountProxy().Serialize(null));
    ASSERT_TRUE(empty.DeSerialize(null));
    EXPECT_EQ(empty.GetFunction(), nullptr);
}

// A typed value of a class that nobody registered.
struct CUnknownClass : Orvik::Serialization::ISerialize
{
    // Writes the fields that introduce a typed value but no content. The && stops at the first
    // failed write and passes the failure on.
    bool Serialize(Orvik::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteBool("isNull", false) &&
               stream.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    }
};

// The same stored value is refused by a complete read and tolerated by a partial one. In both
// cases the proxy keeps its function.
TEST(FunctionMTRefCountProxy, AFailedReadKeepsTheFunction)
{
    CMemDataObject unknown;
    unknown.WriteObject("value", CUnknownClass());
    CFunctionMTRefCountProxy proxy(new CConstantFunction(2.0));
    EXPECT_FALSE(proxy.DeSerialize(unknown));
    EXPECT_EQ(proxy.Evaluate(0.0), 2.0);
    EXPECT_TRUE(proxy.DeSerialize(Orvik::Serialization::CPartialReadStream(unknown)));
    EXPECT_EQ(proxy.Evaluate(0.0), 2.0);
}

// The reference count is changed from several threads at once: each thread clones and releases in
// a loop, then drops the clone it was given. The proxy's own reference must survive all of it.
TEST(FunctionMTRefCountProxy, ClonesMayBeReleasedOnAnyThread)
{
    CFunctionMTRefCountProxy proxy(new CConstantFunction(1.0));
    std::vector<std::unique_ptr<IFunction>> clones;
    for (int i = 0; i < 4; ++i)
    {
        clones.emplace_back(proxy.Clone());
    }
    std::vector<std::thread> threads;
    for (auto& clone : clones)
    {
        threads.emplace_back(
            [owned = std::move(clone)]() mutable
            {
                for (int i = 0; i < 1000; ++i)
                {
                    std::unique_ptr<IFunction> copy(owned->Clone());
                    EXPECT_EQ(copy->Evaluate(0.0), 1.0);
                }
                owned.reset();
            });
    }
    for (std::thread& thread : threads)
    {
        // The final check needs the threads to be finished, and destroying a thread that was not
        // joined would end the program.
        thread.join();
    }
    EXPECT_EQ(proxy.Evaluate(0.0), 1.0);
}
} // namespace
