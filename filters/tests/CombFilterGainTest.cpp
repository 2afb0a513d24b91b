/*
 * Checks the magnitude response of a direct path summed with a delayed one, each with its own
 * gain. The tests compare Evaluate with gains worked out by hand, take the object through
 * complete, partial and empty stored data, and create it by Clone and through the class registry.
 */
#include "filters/functions/CCombFilterGain.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Orvik::Audio::DSP::Functions::CCombFilterGain;
using Orvik::Math::IFunction;
using Orvik::Runtime::TTypeIdentity;
using Orvik::Serialization::CMemDataObject;

CCombFilterGain Comb(double dry, double wet, double delay, double rate)
{
    CCombFilterGain gain;
    gain.dry = dry;
    gain.wet = wet;
    gain.delay = delay;
    // The reciprocal turns the delay from samples into seconds: 48 / 48000 is 1 ms, so equal gains
    // peak at multiples of 1000 Hz and cancel halfway between.
    gain.invSampleRate = 1.0 / rate;
    return gain;
}

TEST(CombFilterGain, MagnitudeOfTheTwoPaths)
{
    // The paths differ in phase by 2 * pi * frequency * delay * invSampleRate. At 250 Hz and 1 ms
    // that is a quarter turn, so they add at right angles: sqrt(1 + 0.5 * 0.5) = sqrt(1.25).
    const struct
    {
        CCombFilterGain gain;
        double frequency;
        double expected;
    } cases[] = {
        {CCombFilterGain(), 0.0, 1.0},
        {CCombFilterGain(), 12345.0, 1.0},
        {Comb(1.0, 1.0, 48.0, 48000.0), 0.0, 2.0},
        {Comb(1.0, 1.0, 48.0, 48000.0), 500.0, 0.0},
        {Comb(1.0, 1.0, 48.0, 48000.0), 1000.0, 2.0},
        {Comb(1.0, -1.0, 48.0, 48000.0), 0.0, 0.0},
        {Comb(1.0, -1.0, 48.0, 48000.0), 500.0, 2.0},
        {Comb(1.0, 0.5, 48.0, 48000.0), 250.0, std::sqrt(1.25)},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(c.gain.Evaluate(c.frequency), c.expected, 1e-7) << c.frequency;
    }
}

TEST(CombFilterGain, StoredFormRoundTripsAndMissingValuesTakeDefaultsOrStay)
{
    const CCombFilterGain source = Comb(0.5, -0.75, 48.5, 44100.0);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CCombFilterGain copy;
    ASSERT_TRUE(copy.DeSerialize(stream));
    EXPECT_EQ(copy.dry, 0.5);
    EXPECT_EQ(copy.wet, -0.75);
    EXPECT_EQ(copy.delay, 48.5);
    EXPECT_EQ(copy.invSampleRate, 1.0 / 44100.0);

    // Without the flag, a missing value takes its default: wet becomes 0. The call returns false,
    // yet the values that are present are still read.
    CMemDataObject withoutWet;
    ASSERT_TRUE(withoutWet.WriteDouble("dry", 0.25));
    ASSERT_TRUE(withoutWet.WriteDouble("delay", 12.0));
    ASSERT_TRUE(withoutWet.WriteDouble("invSampleRate", 0.001));
    CCombFilterGain complete = source;
    EXPECT_FALSE(complete.DeSerialize(withoutWet));
    EXPECT_EQ(complete.dry, 0.25);
    EXPECT_EQ(complete.wet, 0.0);
    EXPECT_EQ(complete.delay, 12.0);

    // With the flag set, a missing value leaves its field alone, so wet keeps the -0.75 of the
    // source.
    withoutWet.SetFlag(true);
    CCombFilterGain partial = source;
    EXPECT_FALSE(partial.DeSerialize(withoutWet));
    EXPECT_EQ(partial.dry, 0.25);
    EXPECT_EQ(partial.wet, -0.75);

    CMemDataObject empty;
    CCombFilterGain reset = source;
    EXPECT_FALSE(reset.DeSerialize(empty));
    EXPECT_EQ(reset.dry, 1.0);
    EXPECT_EQ(reset.invSampleRate, 0.0);
}

TEST(CombFilterGain, CloneAndRegistryCreation)
{
    const CCombFilterGain source = Comb(1.0, 1.0, 48.0, 48000.0);
    std::unique_ptr<IFunction> clone(source.Clone());
    EXPECT_STREQ(clone->GetTypeId(), "{79A2BB67-F753-4ab1-AB12-B4F6B41116AD}");
    EXPECT_NEAR(clone->Evaluate(500.0), 0.0, 1e-7);

    // The second id names the interface wanted, which has to match the cast. An id the class does
    // not offer gives null.
    std::unique_ptr<IFunction> created(static_cast<IFunction*>(Orvik::Runtime::CreateRegisteredObject(
        TTypeIdentity<CCombFilterGain>::Id, TTypeIdentity<IFunction>::Id)));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Evaluate(1000.0), 1.0);
    EXPECT_EQ(Orvik::Runtime::CreateRegisteredObject(TTypeIdentity<CCombFilterGain>::Id,
                                                     "{00000000-0000-0000-0000-000000000001}"),
              nullptr);
}
} // namespace
