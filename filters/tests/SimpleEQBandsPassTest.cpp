// The equalizer's settled cuts, shelf and peak bands run a block in one pass;
// the pass must give, to the bit, what they give run one by one through the
// chain, while bands and cuts switch on and off with their cross-fades, glide
// over a block and jump between blocks (cuts of orders 1 to 8, whole and
// gliding between orders), across block lengths from 1 to 4096, with
// stretches of subnormal-sized input that the members' float outputs flush,
// and with values that are not finite.
#include "filters/eq/CSimpleEQ.h"
#include "filters/tests/ConvolutionReference.h"
#include "filters/tests/SlotFilterHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Filters;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Tests::RandomSignal;

// The equalizer with every member run on its own by the chain.
class CBandByBandEQ : public CSimpleEQ
{
public:
    using CSimpleEQ::CSimpleEQ;

protected:
    int ProcessItems(int i, const ProcessContext& context,
                     const Orvik::Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                     int outputCount) override
    {
        return CFilterChain::ProcessItems(i, context, inputs, inputCount, outputCount);
    }
};

// Parameter indices of the three-band equalizer.
constexpr int kLowShelfGain = 3;
constexpr int kGains[] = {kLowShelfGain, 6, 9, 12, 14};
constexpr int kFrequencies[] = {2, 4, 7, 10, 13};
// The low cut's and high cut's frequency and slope.
constexpr int kCutFrequencies[] = {0, 15};
constexpr int kCutSlopes[] = {1, 16};

std::vector<std::vector<float>> Input(int channels, int length)
{
    std::vector<std::vector<float>> input;
    for (int c = 0; c < channels; ++c)
    {
        std::vector<float> x = RandomSignal(static_cast<std::size_t>(length), 7u + static_cast<unsigned>(c));
        // A stretch of subnormal-sized samples and one of silence.
        std::for_each(x.begin() + length / 3, x.begin() + length / 2, [](float& v) { v *= 1e-36f; });
        std::fill(x.begin() + length / 2, x.begin() + 2 * length / 3, 0.0f);
        input.push_back(std::move(x));
    }
    return input;
}

// Changes without a ramp that the block's end applies.
const CFilterPropertiesVariations* AtTheEnd(CParamSnapshots& snapshots,
                                            std::initializer_list<std::pair<int, double>> values)
{
    CFilterProperties& next = snapshots.variations.GetNextProperties();
    for (const auto& [index, value] : values)
    {
        next.GetParamsValues().SetAt(index, value);
        next.GetDirtyFlags(kFilterParams).GetAt(index)->SetDirty();
    }
    return &snapshots.variations;
}

TEST(SimpleEQBandsPass, EqualsTheBandsRunOneByOneToTheBit)
{
    const int blocks[] = {1, 7, 64, 65, 300, 4096, 2, 129, 1000, 63};
    for (int channels : {1, 2, 3})
    {
        SCOPED_TRACE(channels);
        CSimpleEQ fused({channels, 3});
        CBandByBandEQ separate({channels, 3});
        SetUpFilter(fused, 48000.0, -1, -1, 4096);
        SetUpFilter(separate, 48000.0, -1, -1, 4096);
        CParamSnapshots a(fused);
        CParamSnapshots b(separate);
        const int length = 60000;
        const std::vector<std::vector<float>> input = Input(channels, length);
        int offset = 0;
        for (int block = 0; offset < length; ++block)
        {
            const int n = std::min(blocks[block % std::size(blocks)], length - offset);
            const int band = (block / 3) % 5;
            const int cut = (block / 3) % 2;
            // Orders 0 (off) to 8, the two cuts out of step.
            const double order = static_cast<double>((block / 6 + 4 * cut) % 9);
            const CFilterPropertiesVariations* changesA = nullptr;
            const CFilterPropertiesVariations* changesB = nullptr;
            switch (block % 6)
            {
            case 0: // a band switches on or off (gain to or from 0), one jumps
            {
                const double gain = (block / 6) % 3 == 0 ? 0.0 : (block % 4 == 0 ? 6.0 : -9.0);
                a.Apply({{kGains[band], gain}, {kFrequencies[(band + 2) % 5], 300.0 + 40.0 * block}});
                b.Apply({{kGains[band], gain}, {kFrequencies[(band + 2) % 5], 300.0 + 40.0 * block}});
                break;
            }
            case 3: // a band glides over the block
            {
                const double frequency = 200.0 + 97.0 * (block % 50);
                changesA = a.Ramp({{kFrequencies[band], frequency}, {kGains[(band + 1) % 5], 3.0}}, n);
                changesB = b.Ramp({{kFrequencies[band], frequency}, {kGains[(band + 1) % 5], 3.0}}, n);
                break;
            }
            case 1: // a cut switches to another order, its frequency jumps, before or after the block
            {
                const double frequency = 2000.0 - 90.0 * (block % 20);
                if ((block / 6) % 2 == 0)
                {
                    a.Apply({{kCutSlopes[cut], order}, {kCutFrequencies[cut], frequency}});
                    b.Apply({{kCutSlopes[cut], order}, {kCutFrequencies[cut], frequency}});
                }
                else
                {
                    changesA = AtTheEnd(a, {{kCutSlopes[cut], order}, {kCutFrequencies[cut], frequency}});
                    changesB = AtTheEnd(b, {{kCutSlopes[cut], order}, {kCutFrequencies[cut], frequency}});
                }
                break;
            }
            case 4: // a cut glides over the block, through fractional orders
            {
                const double frequency = 40.0 + 61.0 * (block % 70);
                changesA = a.Ramp({{kCutFrequencies[cut], frequency}, {kCutSlopes[cut], order}}, n);
                changesB = b.Ramp({{kCutFrequencies[cut], frequency}, {kCutSlopes[cut], order}}, n);
                break;
            }
            default: // every other settled block as the plug-in core passes it, changes without rows
                if (block % 2 == 0)
                {
                    changesA = &a.variations;
                    changesB = &b.variations;
                }
                break;
            }
            CStreamBuffers in(channels, n);
            for (int c = 0; c < channels; ++c)
            {
                std::copy_n(input[static_cast<std::size_t>(c)].begin() + offset, n, in.Samples(c).begin());
            }
            CStreamBuffers outA(channels, n);
            CStreamBuffers outB(channels, n);
            ProcessContext contextA = BlockContext(in, outA, n);
            contextA.variations = changesA;
            ProcessContext contextB = BlockContext(in, outB, n);
            contextB.variations = changesB;
            fused.Process(contextA);
            separate.Process(contextB);
            if (changesA != nullptr)
            {
                a.Commit();
                b.Commit();
            }
            for (int c = 0; c < channels; ++c)
            {
                ASSERT_EQ(std::memcmp(outA.Samples(c).data(), outB.Samples(c).data(), sizeof(float) * n), 0)
                    << "block " << block << " at " << offset << ", channel " << c;
            }
            offset += n;
        }
    }
}

// A cut of one full section runs as a band beside the next one where its
// input is finite; an infinite or NaN input sample must give the cut's own
// output there (NaN) in every block length.
TEST(SimpleEQBandsPass, ACutHearingValuesThatAreNotFiniteGivesItsOwnOutput)
{
    for (const float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()})
    {
        for (const int n : {1, 3, 64, 256})
        {
            SCOPED_TRACE(n);
            CSimpleEQ fused({2, 3});
            CBandByBandEQ separate({2, 3});
            SetUpFilter(fused, 48000.0, -1, -1, 256);
            SetUpFilter(separate, 48000.0, -1, -1, 256);
            CParamSnapshots a(fused);
            CParamSnapshots b(separate);
            // The low cut at order 2 and the low shelf on: the shelf passes
            // an infinite sample on where the cut's NaN stays NaN.
            a.Apply({{kCutSlopes[0], 2.0}, {kLowShelfGain, 6.0}});
            b.Apply({{kCutSlopes[0], 2.0}, {kLowShelfGain, 6.0}});
            std::vector<std::vector<float>> input = Input(2, 512);
            input[1][300] = value;
            for (int offset = 0; offset < 512; offset += n)
            {
                const int count = std::min(n, 512 - offset);
                CStreamBuffers in(2, count);
                CStreamBuffers outA(2, count);
                CStreamBuffers outB(2, count);
                for (int c = 0; c < 2; ++c)
                {
                    std::copy_n(input[static_cast<std::size_t>(c)].begin() + offset, count,
                                in.Samples(c).begin());
                }
                fused.Process(BlockContext(in, outA, count));
                separate.Process(BlockContext(in, outB, count));
                for (int c = 0; c < 2; ++c)
                {
                    ASSERT_EQ(
                        std::memcmp(outA.Samples(c).data(), outB.Samples(c).data(), sizeof(float) * count), 0)
                        << "at " << offset << ", channel " << c;
                }
            }
        }
    }
}
} // namespace
