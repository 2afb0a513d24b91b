// The filters that process whole chunks of every channel at once give, to the
// bit, what their frame operation gives one frame at a time: across block
// lengths that do and do not fill a chunk, with a strided input, with odd
// channel counts, fractional delays and glides, with subnormal and negative
// zero samples among the inputs.
#include "filters/CPreDelayFilter.h"
#include "filters/CStereoChannelSelect.h"
#include "filters/eq/CButterworthHighPassFilter.h"
#include "filters/eq/CButterworthLowPassFilter.h"
#include "filters/eq/CPeakFilter.h"
#include "filters/tests/SampleRate.h"
#include "filters/tests/SlotFilterHarness.h"

#include "dsp/FlushDenormal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <type_traits>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using namespace Orvik::Audio::DSP::Filters;

// A filter and its twin, set up alike; the twin is driven frame by frame.
struct Pair
{
    std::unique_ptr<IFilter> chunked;
    std::unique_ptr<IFilter> framed;
    std::function<void(double*)> frameOperation;
};

// The twin's frame operation on a frame of doubles; a filter working in
// floats gets the same values as floats, which convert back exactly.
template <class Filter, class... Args> Pair MakePair(Args... args)
{
    auto framed = std::make_unique<Filter>(args...);
    Filter* twin = framed.get();
    std::function<void(double*)> operation;
    if constexpr (std::is_invocable_v<decltype(&Filter::FrameOperation), Filter&, float*>)
    {
        operation = [twin](double* frame)
        {
            float samples[2] = {static_cast<float>(frame[0]), static_cast<float>(frame[1])};
            twin->FrameOperation(samples);
            frame[0] = samples[0];
            frame[1] = samples[1];
        };
    }
    else
    {
        operation = [twin](double* frame) { twin->FrameOperation(frame); };
    }
    return {std::make_unique<Filter>(args...), std::move(framed), std::move(operation)};
}

CPreDelaySettings DelaySettings(int channels, double maxDelay = 50.0)
{
    CPreDelaySettings settings;
    settings.channels = channels;
    settings.maxDelay = maxDelay;
    return settings;
}

struct Case
{
    const char* what;
    int channels;
    std::function<Pair()> make;
    std::vector<double> values;
};

TEST(ChunkedChannels, EqualTheFrameOperationToTheBit)
{
    const Case cases[] = {
        {"peak band, three channels", 3, [] { return MakePair<CPeakFilter>(3); }, {1000.0, 1.0, 6.0}},
        {"low cut of order 5 (a first-order section), two channels",
         2,
         [] { return MakePair<CButterworthHighPassFilter>(2, 20); },
         {150.0, 5.0}},
        {"high cut of order 4, one channel",
         1,
         [] { return MakePair<CButterworthLowPassFilter>(1, 20); },
         {5000.0, 4.0}},
        {"channel select at 0, the pair as it is", 2, [] { return MakePair<CStereoChannelSelect>(); }, {0.0}},
        {"channel select at -37, the left input mixed in",
         2,
         [] { return MakePair<CStereoChannelSelect>(); },
         {-37.0}},
        {"channel select at 63, the right input mixed in",
         2,
         [] { return MakePair<CStereoChannelSelect>(); },
         {63.0}},
        {"pre-delay gliding to 2.37 ms and settling, two channels",
         2,
         [] { return MakePair<CPreDelayFilter>(DelaySettings(2)); },
         {2.37}},
        {"pre-delay at 0 ms, two channels",
         2,
         [] { return MakePair<CPreDelayFilter>(DelaySettings(2)); },
         {0.0}},
        {"pre-delay settling at 0.015 ms, under one sample, three channels",
         3,
         [] { return MakePair<CPreDelayFilter>(DelaySettings(3)); },
         {0.015}},
        {"pre-delay settling at 0.4 ms, shorter than a chunk, two channels",
         2,
         [] { return MakePair<CPreDelayFilter>(DelaySettings(2)); },
         {0.4}},
        {"pre-delay settling at its longest, 42 ms, a chunk beyond its ring's spare room, two channels",
         2,
         [] { return MakePair<CPreDelayFilter>(DelaySettings(2, 42.0)); },
         {42.0}},
    };
    const int blockLengths[] = {1, 200, 64, 127, 500, 4096};
    const int total = 60000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Pair pair = c.make();
        std::vector<double> frame(static_cast<std::size_t>(c.channels));
        for (IFilter* filter : {pair.chunked.get(), pair.framed.get()})
        {
            SetUpFilter(*filter, kRate, -1, -1, 4096);
            CParamSnapshots snapshots(*filter);
            snapshots.ApplyAll(c.values);
        }
        std::mt19937 generator(7);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        int done = 0;
        double settledDelay = 0.0;
        for (int b = 0; done < total; ++b)
        {
            const int n = blockLengths[b % std::size(blockLengths)];
            if (const auto* delay = dynamic_cast<const CPreDelayFilter*>(pair.chunked.get()))
            {
                settledDelay = delay->GetCurrentDelay();
            }
            // Channel 0 arrives interleaved with a foreign channel (increment 2).
            CStreamBuffers inputs(c.channels, 2 * n);
            inputs.Stream(0).increment = 2;
            inputs.Stream(0).length = n;
            for (int ch = 0; ch < c.channels; ++ch)
            {
                std::size_t k = 0;
                for (float& sample : inputs.Samples(ch))
                {
                    sample = noise(generator);
                    // Now and then a subnormal or a negative zero, which
                    // the outputs flush.
                    sample = ++k % 41 == 0 ? sample * 1e-39f : k % 53 == 0 ? -0.0f : sample;
                }
            }
            CStreamBuffers outputs(c.channels, n);
            pair.chunked->Process(BlockContext(inputs, outputs, n));
            for (int s = 0; s < n; ++s)
            {
                for (int ch = 0; ch < c.channels; ++ch)
                {
                    frame[static_cast<std::size_t>(ch)] =
                        inputs.Samples(ch)[static_cast<std::size_t>(s * (ch == 0 ? 2 : 1))];
                }
                pair.frameOperation(frame.data());
                for (int ch = 0; ch < c.channels; ++ch)
                {
                    const float expected =
                        FlushDenormal(static_cast<float>(frame[static_cast<std::size_t>(ch)]));
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(outputs.Samples(ch)[static_cast<std::size_t>(s)]),
                              std::bit_cast<std::uint32_t>(expected))
                        << "sample " << done + s << " channel " << ch;
                }
            }
            done += n;
        }
        if (const auto* delay = dynamic_cast<const CPreDelayFilter*>(pair.chunked.get()))
        {
            // The glide has come to rest (its steps round to nothing), so the
            // last blocks took the fixed-delay road.
            EXPECT_EQ(delay->GetCurrentDelay(), settledDelay);
            EXPECT_NEAR(delay->GetCurrentDelay(), delay->GetTargetDelay(), 1e-9);
        }
    }
}
} // namespace
