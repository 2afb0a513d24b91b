// The equalizer's settled shelf and peak bands run a block in one pass; the
// pass must give, to the bit, what the bands give run one by one through the
// chain, while bands switch on and off with their cross-fades, glide over a
// block and jump between blocks, across block lengths from 1 to 4096, with
// stretches of subnormal-sized input that the bands' float outputs flush.
#include "filters/eq/CSimpleEQ.h"
#include "filters/tests/ConvolutionReference.h"
#include "filters/tests/SlotFilterHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
    int ProcessItems(int i, const ProcessContext& context, int outputCount) override
    {
        return CFilterChain::ProcessItems(i, context, outputCount);
    }
};

// Parameter indices of the three-band equalizer.
constexpr int kLowShelfGain = 3;
constexpr int kGains[] = {kLowShelfGain, 6, 9, 12, 14};
constexpr int kFrequencies[] = {2, 4, 7, 10, 13};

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
            const CFilterPropertiesVariations* rampA = nullptr;
            const CFilterPropertiesVariations* rampB = nullptr;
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
                rampA = a.Ramp({{kFrequencies[band], frequency}, {kGains[(band + 1) % 5], 3.0}}, n);
                rampB = b.Ramp({{kFrequencies[band], frequency}, {kGains[(band + 1) % 5], 3.0}}, n);
                break;
            }
            default:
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
            contextA.variations = rampA;
            ProcessContext contextB = BlockContext(in, outB, n);
            contextB.variations = rampB;
            fused.Process(contextA);
            separate.Process(contextB);
            if (rampA != nullptr)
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
} // namespace
