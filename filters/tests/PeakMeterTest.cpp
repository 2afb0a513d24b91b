/*
 * Feeds a peak meter short known signals and reads back, in decibels from -60 to 0, each channel's
 * current peak, held peak and running maximum, along with its clip flag. A small fixture sets the
 * filter up, then applies parameters through snapshots, pushes blocks through it and has it
 * publish its outputs before each reading. The meter keeps its state from block to block, so the
 * checks depend on how many samples came before them. Timings are counted in samples at 48 kHz,
 * where 480 samples last 10 ms.
 */
#include "filters/CPeakMeter.h"
#include "filters/SetupDecay.h"
#include "filters/tests/ParamSnapshots.h"
#include "filters/tests/SampleRate.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Filters::CPeakMeter;
using Orvik::Audio::DSP::Filters::CPeakMeterSettings;

// Position of a value within a channel's group of four. The order must match the meter's outputs,
// since Read adds it to 4 * channel: the maximum of channel 1 is output 6, named "Peak Max(2)".
enum Output
{
    kPeak,
    kPeakHold,
    kPeakMax,
    kClipped
};

// Attack, Hold, Release, Meter Hold, Hold Reset Speed, Clip Reset, Max Peak Reset.
using Params = std::vector<double>;
// Times are in milliseconds and the reset speed in decibels per second. For the last two, a change
// of the value triggers the reset, in either direction.
const Params kDefaults = {0.0, 0.0, 400.0, 1500.0, 15.0, 0.0, 0.0};

struct Meter
{
    explicit Meter(const Params& params = kDefaults,
                   const CPeakMeterSettings& settings = CPeakMeterSettings())
        : meter(settings)
    {
        // Set-up comes before the snapshots, whose constructor already sends parameter values to
        // the filter. The block limit of 480 is also the largest block Feed sends.
        PrepareFilter(meter, kRate, 480);
        snapshots = std::make_unique<CParamSnapshots>(meter);
        snapshots->ApplyAll(params);
    }

    // n samples of the signal on every channel, in blocks of 480, with the
    // GUI connected unless said otherwise.
    void Feed(int n, const std::function<float(int)>& signal, int hostValue = 1)
    {
        for (int offset = 0; offset < n; offset += 480)
        {
            // The last block takes what is left: 1000 samples go out as 480, 480 and 40.
            const int count = std::min(480, n - offset);
            CStreamBuffers inputs(meter.GetProcessInfo().GetInputs().GetCount(), count);
            for (int c = 0; c < meter.GetProcessInfo().GetInputs().GetCount(); ++c)
            {
                for (int s = 0; s < count; ++s)
                {
                    // The index runs on across blocks, so a signal doesn't restart at a block
                    // border.
                    inputs.Samples(c)[s] = signal(offset + s);
                }
            }
            CStreamBuffers outputs(0, count);
            ProcessContext context = Block(inputs, outputs, count);
            context.hostValue = hostValue;
            meter.Process(context);
        }
    }

    double Read(Output output, int channel = 0)
    {
        // Publishes the meter's state first, so the value read belongs to the last block. It comes
        // from the private outputs, which are empty when privateOutputs is off.
        meter.UpdateOutputValues();
        return meter.GetPrivateOutputParamsValues().GetAt(4 * channel + output);
    }

    // Declared before the snapshots, which keep a reference to it, so that it is built first and
    // destroyed last.
    CPeakMeter meter;
    std::unique_ptr<CParamSnapshots> snapshots;
};

// Alternates the sign on every sample, so the magnitude is the full amplitude throughout and even
// a few samples show the exact peak.
float Square(double amplitude, int s)
{
    return static_cast<float>(s % 2 == 0 ? amplitude : -amplitude);
}

TEST(PeakMeter, FullScaleReadsZeroDecibelsAndClipsOnlyAboveIt)
{
    Meter meter;
    EXPECT_EQ(meter.Read(kPeak), -60.0);
    meter.Feed(4, [](int s) { return Square(1.0, s); });
    EXPECT_EQ(meter.Read(kPeak), 0.0);
    EXPECT_EQ(meter.Read(kPeakHold), 0.0);
    EXPECT_EQ(meter.Read(kPeakMax), 0.0);
    // A magnitude of exactly 1.0 is full scale but not a clip; 1.01, about 0.09 dB higher, is.
    EXPECT_EQ(meter.Read(kClipped), 0.0);

    meter.Feed(4, [](int s) { return Square(1.01, s); });
    EXPECT_EQ(meter.Read(kClipped), 1.0);
    EXPECT_EQ(meter.Read(kPeak), 0.0) << "clamped to the ceiling";
    // After a second of silence the peak has long fallen, but the clip flag stays until it is
    // reset.
    meter.Feed(48000, [](int) { return 0.0f; });
    EXPECT_EQ(meter.Read(kClipped), 1.0);

    // Any change of "Clip Reset" clears the flag; sending the same value again does not.
    for (double reset : {1.0, 0.0})
    {
        meter.Feed(4, [](int s) { return Square(2.0, s); });
        Params params = kDefaults;
        params[5] = reset;
        meter.snapshots->ApplyAll(params);
        EXPECT_EQ(meter.Read(kClipped), 0.0) << reset;
        meter.Feed(4, [](int s) { return Square(2.0, s); });
        // The snapshots mark the parameter dirty even when its value is the same, so a write alone
        // must not count as a change.
        meter.snapshots->ApplyAll(params);
        EXPECT_EQ(meter.Read(kClipped), 1.0) << reset;
    }
}

TEST(PeakMeter, ReleaseFallsTwentyDecibelsPerReleaseTimeAfterTheHold)
{
    Params params = kDefaults;
    params[1] = 10.0; // 480 samples of hold
    Meter meter(params);
    meter.Feed(1, [](int) { return 0.5f; });
    // About -6.02 dB, the level from which the falls below are counted.
    const double start = 20.0 * std::log10(0.5);
    meter.Feed(480, [](int) { return 0.0f; });
    EXPECT_NEAR(meter.Read(kPeak), start, 1e-9) << "held";
    // 19200 samples are 400 ms, one release time, so the peak drops to about -26.02 dB, and after
    // the next 19200 to -46.02 dB.
    meter.Feed(19200, [](int) { return 0.0f; });
    EXPECT_NEAR(meter.Read(kPeak), start - 20.0, 1e-3);
    meter.Feed(19200, [](int) { return 0.0f; });
    EXPECT_NEAR(meter.Read(kPeak), start - 40.0, 1e-3);
    // Below the floor the peak reads the floor; the maximum and the clip flag stay.
    meter.Feed(48000, [](int) { return 0.0f; });
    EXPECT_EQ(meter.Read(kPeak), -60.0);
    EXPECT_NEAR(meter.Read(kPeakMax), start, 1e-9);
    EXPECT_EQ(meter.Read(kClipped), 0.0);
}

TEST(PeakMeter, PeakHoldHoldsThenFallsAtTheResetSpeed)
{
    struct Case
    {
        double speed;
        double afterOneSecond;
    };
    // At 15 dB/s the held peak loses 15 dB in the second after its hold; a speed of 0 keeps it in
    // place.
    for (const Case& c : {Case{15.0, -15.0}, Case{0.0, 0.0}})
    {
        Params params = kDefaults;
        params[2] = 0.0; // the peak envelope drops at once
        params[4] = c.speed;
        Meter meter(params);
        meter.Feed(1, [](int) { return 1.0f; });
        meter.Feed(72000, [](int) { return 0.0f; });
        EXPECT_EQ(meter.Read(kPeak), -60.0);
        EXPECT_EQ(meter.Read(kPeakHold), 0.0) << "held for 1.5 s";
        meter.Feed(48000, [](int) { return 0.0f; });
        EXPECT_NEAR(meter.Read(kPeakHold), c.afterOneSecond, 0.01) << c.speed;
        meter.meter.Reset();
        EXPECT_EQ(meter.Read(kPeakHold), -60.0);
        EXPECT_EQ(meter.Read(kPeakMax), 0.0) << "reset keeps the maximum";
    }
}

TEST(PeakMeter, EitherChangeOfMaxPeakResetClearsTheMaximum)
{
    Meter meter;
    Params params = kDefaults;
    for (double reset : {1.0, 0.0})
    {
        meter.Feed(8, [](int) { return 0.5f; });
        // Two seconds of silence are five release times, a fall of 100 dB, so the envelope is far
        // below the floor and the 0.25 fed later sets the new maximum by itself.
        meter.Feed(96000, [](int) { return 0.0f; });
        ASSERT_NEAR(meter.Read(kPeakMax), 20.0 * std::log10(0.5), 1e-9);
        params[6] = reset;
        meter.snapshots->ApplyAll(params);
        EXPECT_EQ(meter.Read(kPeakMax), -60.0) << reset;
        meter.Feed(8, [](int) { return 0.25f; });
        meter.snapshots->ApplyAll(params);
        EXPECT_NEAR(meter.Read(kPeakMax), 20.0 * std::log10(0.25), 1e-9) << "same value again: no reset";
    }
}

TEST(PeakMeter, MetersOnlyWhileTheGuiIsConnected)
{
    Meter meter;
    meter.Feed(
        480, [](int) { return 0.5f; }, 0);
    EXPECT_EQ(meter.Read(kPeak), -60.0);
    EXPECT_EQ(meter.Read(kPeakMax), -60.0);
    meter.Feed(
        480, [](int) { return 0.5f; }, 1);
    EXPECT_NEAR(meter.Read(kPeak), 20.0 * std::log10(0.5), 1e-9);
    meter.Feed(
        480, [](int) { return 0.5f; }, 0);
    // Disconnecting clears the peak and its hold. The release alone would take off only 0.5 dB in
    // these 10 ms, so the floor shows a reset. The maximum survives it.
    EXPECT_EQ(meter.Read(kPeak), -60.0);
    EXPECT_EQ(meter.Read(kPeakHold), -60.0);
    EXPECT_NEAR(meter.Read(kPeakMax), 20.0 * std::log10(0.5), 1e-9);

    // Ungated, the host value does not matter.
    CPeakMeterSettings settings;
    settings.gateOnHostValue = false;
    Meter ungated(kDefaults, settings);
    ungated.Feed(
        480, [](int) { return 0.5f; }, 0);
    EXPECT_NEAR(ungated.Read(kPeak), 20.0 * std::log10(0.5), 1e-9);
}

TEST(PeakMeter, ChannelsAreMeteredApartAndNamedByNumber)
{
    Meter meter;
    // The channels peak on different samples, and only the second goes above 1.0. The first ends
    // on zero and has begun to fall, so the maximum is read instead of the peak.
    CStreamBuffers inputs({{0.5f, 0.0f}, {0.0f, 1.5f}});
    CStreamBuffers outputs(0, 2);
    ProcessContext context = Block(inputs, outputs, 2);
    context.hostValue = 1;
    meter.meter.Process(context);
    EXPECT_NEAR(meter.Read(kPeakMax, 0), 20.0 * std::log10(0.5), 1e-9);
    EXPECT_EQ(meter.Read(kClipped, 0), 0.0);
    EXPECT_EQ(meter.Read(kPeakMax, 1), 0.0);
    EXPECT_EQ(meter.Read(kClipped, 1), 1.0);

    const auto& names = meter.meter.GetPrivateOutputParamsInfo();
    ASSERT_EQ(names.GetCount(), 8);
    const char* expected[] = {"Peak(1)", "Peak Hold(1)", "Peak Max(1)", "Clipped(1)",
                              "Peak(2)", "Peak Hold(2)", "Peak Max(2)", "Clipped(2)"};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_STREQ(names.GetAt(i)->GetName(), expected[i]);
    }
    EXPECT_EQ(meter.meter.GetOutputParamsInfo().GetCount(), 0);
    EXPECT_EQ(meter.meter.GetOutputParamsValues().GetCount(), 0);
    EXPECT_EQ(meter.meter.GetProcessInfo().GetOutputs().GetCount(), 0);

    CPeakMeterSettings mono;
    // With one channel the names carry no number, and with privateOutputs off its four values move
    // to the public outputs.
    mono.channels = 1;
    mono.privateOutputs = false;
    CPeakMeter single(mono);
    ASSERT_EQ(single.GetOutputParamsInfo().GetCount(), 4);
    EXPECT_STREQ(single.GetOutputParamsInfo().GetAt(0)->GetName(), "Peak");
    EXPECT_STREQ(single.GetOutputParamsInfo().GetAt(3)->GetName(), "Clipped");
    EXPECT_EQ(single.GetOutputParamsValues().GetCount(), 4);
    EXPECT_EQ(single.GetPrivateOutputParamsValues().GetCount(), 0);
}

// A meter makes no sound, so it has no tail; after sound it still processes
// silent input until both envelopes have fallen below the floor (at most
// 10 s), then skips it.
TEST(PeakMeter, HasNoTailButProcessesSilenceWhileItsEnvelopesFall)
{
    struct Row
    {
        double meterHold;
        double holdResetSpeed;
        // Hold time plus the fall of 60 dB: 1.5 s + 60 / 15 s = 5.5 s, or 264000 samples and 550
        // blocks. The second row would need 63 s and stops at 10 s, after 7 s of falling at 1
        // dB/s, hence -7.
        int fallBlocks;
        // Where the hold ends: at the floor, or where the 10 s limit stops it.
        double hold;
    };
    for (const Row row : {Row{1500.0, 15.0, 264000 / 480, -60.0}, Row{3000.0, 1.0, 480000 / 480, -7.0}})
    {
        SCOPED_TRACE(row.meterHold);
        Meter meter;
        Params params = kDefaults;
        params[3] = row.meterHold;
        params[4] = row.holdResetSpeed;
        meter.snapshots->ApplyAll(params);
        EXPECT_EQ(meter.meter.GetTailSize(), 0);
        meter.Feed(480, [](int s) { return Square(1.0, s); });
        CStreamBuffers inputs(2, 480);
        CStreamBuffers outputs(0, 480);
        ProcessContext silence = Block(inputs, outputs, 480);
        silence.inputs = nullptr;
        silence.hostValue = 1;
        int processed = 0;
        // Runs ten blocks past the expected end, so that a meter that goes on too long is counted
        // too.
        for (int block = 0; block < row.fallBlocks + 10; ++block)
        {
            processed += meter.meter.ProcessSilence(silence) ? 1 : 0;
        }
        EXPECT_EQ(processed, row.fallBlocks);
        EXPECT_FALSE(meter.meter.NeedsProcessing(silence));
        EXPECT_EQ(meter.Read(kPeak), -60.0);
        EXPECT_NEAR(meter.Read(kPeakHold), row.hold, 0.05);
    }
}

TEST(PeakMeter, SetupDecayTable)
{
    using Orvik::Audio::DSP::Filters::DecayRecord;
    DecayRecord record;
    // A leftover state shows that the set-up clears it.
    record.state = 5.0;
    Orvik::Audio::DSP::Filters::SetupDecay(record, 12, 0.25);
    EXPECT_EQ(record.count, 12);
    // Each step multiplies by 10^-0.25, about 0.562, so four steps make a factor of 0.1. A fall of
    // zero gives no steps and a factor of 1.
    EXPECT_EQ(record.steps, 4);
    EXPECT_NEAR(record.coefficient, std::pow(10.0, -0.25), 1e-15);
    EXPECT_EQ(record.state, 0.0);
    Orvik::Audio::DSP::Filters::SetupDecay(record, 3, 0.0);
    EXPECT_EQ(record.steps, 0);
    EXPECT_EQ(record.coefficient, 1.0);
}

TEST(PeakMeter, ProcessingAllocatesNothingAndSilenceCostsNothing)
{
    Meter meter;
    CStreamBuffers inputs(2, 480, 0.5f);
    CStreamBuffers outputs(0, 480);
    ProcessContext context = Block(inputs, outputs, 480);
    context.hostValue = 1;
    // All seven parameters are written for a ramp over the block, outside the counted call, so the
    // count covers only Process.
    context.variations = meter.snapshots->RampAll({5.0, 1.0, 300.0, 1000.0, 10.0, 0.0, 0.0}, 480);
    EXPECT_EQ(Orvik::TestSupport::CAllocationCounter::CountDuring([&] { meter.meter.Process(context); }), 0u);
    meter.snapshots->Commit();

    // Cloned after the loud block, so it carries the maximum of 0.5 while the original goes on by
    // itself.
    std::unique_ptr<IFilter> clone(meter.meter.Clone());
    // 8 s of silence. From -6.02 dB the held peak waits 1 s and then needs about 5.4 s at 10 dB/s
    // to reach the floor.
    meter.Feed(480 * 800, [](int) { return 0.0f; });
    // Silent input with both envelopes below the floor leaves the state alone.
    inputs.Stream(0).silent = true;
    inputs.Stream(1).silent = true;
    // Loud samples behind the silent marks: a meter that read them would show 0 dB instead of the
    // floor.
    inputs.Samples(0).assign(480, 1.0f);
    context.variations = nullptr;
    meter.meter.Process(context);
    EXPECT_EQ(meter.Read(kPeak), -60.0);
    clone->UpdateOutputValues();
    EXPECT_NEAR(clone->GetPrivateOutputParamsValues().GetAt(kPeakMax), 20.0 * std::log10(0.5), 1e-9);
}
} // namespace
