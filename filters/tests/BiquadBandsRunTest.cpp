// The bands and cuts of a chain run over a block in one pass give, to the
// bit, what each gives run on its own over float streams: for chains of one
// to ten members with cuts of one section among the bands or a cut of two
// sections between them, over blocks of 1 to 200 samples whose chunks hold
// every count the pass meets, with the states carried from block to block,
// through subnormal-sized input and silence, huge input that overflows the
// float streams between members, and input that is not finite (where any
// NaN stands for any other).
#include "filters/eq/CBiquadBandsRun.h"

#include "dsp/FlushDenormal.h"
#include "dsp/tests/StreamBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// Named, so that the unity build's batches keep its helpers apart.
namespace BiquadBandsRunTests
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Algorithm::BiquadSection;
using Orvik::Audio::DSP::Algorithm::BiquadState;
using Orvik::Audio::DSP::Algorithm::ButterworthFilterProc;
using Orvik::Audio::DSP::Filters::CBiquadBandsRun;
using Orvik::Audio::DSP::Testing::CStreamBuffers;

constexpr double kRate = 48000.0;

// The section of the form y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2 from the
// usual coefficients with a0.
BiquadSection<double> Normalized(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, -a1 / a0, -a2 / a0};
}

BiquadSection<double> Peak(double frequency, double gainDb, double q)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * std::numbers::pi * frequency / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    return Normalized(1.0 + alpha * a, -2.0 * std::cos(w), 1.0 - alpha * a, 1.0 + alpha / a,
                      -2.0 * std::cos(w), 1.0 - alpha / a);
}

BiquadSection<double> Cut(double frequency, bool highPass, double q)
{
    const double w = 2.0 * std::numbers::pi * frequency / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double b0 = highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
    const double b1 = highPass ? -(1.0 + c) : 1.0 - c;
    return Normalized(b0, b1, b0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

// A chain member: 'B' a band, 'C' a cut of one full section, 'W' a cut of
// two sections; the run's copy and the one run on its own start alike.
struct Member
{
    char kind = 'B';
    BiquadSection<double> section;
    BiquadState states[2];
    BiquadState ownStates[2];
    std::unique_ptr<ButterworthFilterProc<double>> cut;
    std::unique_ptr<ButterworthFilterProc<double>> ownCut;
};

std::vector<Member> Chain(const std::string& kinds)
{
    std::vector<Member> chain(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
    {
        Member& member = chain[i];
        member.kind = kinds[i];
        const double spread = static_cast<double>(i);
        if (member.kind == 'B')
        {
            // Boosts and cuts of up to 12 dB across the range.
            member.section = Peak(60.0 * std::pow(2.3, spread), i % 2 == 0 ? 12.0 : -9.0, 0.5 + 0.4 * spread);
            continue;
        }
        const int order = member.kind == 'C' ? 2 : 4;
        member.cut = std::make_unique<ButterworthFilterProc<double>>(2, order);
        member.cut->SetOrder(order);
        member.cut->UpdateChannels();
        for (std::size_t s = 0; s < member.cut->sections.size(); ++s)
        {
            member.cut->sections[s] =
                Cut(i == 0 ? 40.0 : 9000.0, i == 0, 0.54 + 0.76 * static_cast<double>(s));
        }
        member.ownCut = std::make_unique<ButterworthFilterProc<double>>(*member.cut);
    }
    return chain;
}

// What each member gives on its own, the streams between them holding floats.
void RunOneByOne(std::vector<Member>& chain, std::vector<std::vector<float>>& block)
{
    const int n = static_cast<int>(block[0].size());
    std::vector<double> samples(2 * static_cast<std::size_t>(n));
    for (Member& member : chain)
    {
        for (int c = 0; c < 2; ++c)
        {
            for (int k = 0; k < n; ++k)
            {
                samples[static_cast<std::size_t>(c * n + k)] = block[static_cast<std::size_t>(c)][k];
            }
        }
        if (member.ownCut != nullptr)
        {
            member.ownCut->ProcessChannels(samples.data(), n, n);
        }
        else
        {
            for (int c = 0; c < 2; ++c)
            {
                Algorithm::RunBiquadLane<false>(member.section, member.ownStates[c], samples.data() + c * n,
                                                n, 1.0);
            }
        }
        for (int c = 0; c < 2; ++c)
        {
            for (int k = 0; k < n; ++k)
            {
                block[static_cast<std::size_t>(c)][k] =
                    FlushDenormal(static_cast<float>(samples[static_cast<std::size_t>(c * n + k)]));
            }
        }
    }
}

// A sample's bits, every NaN alike: the sign and payload of a NaN follow
// the order in which the processor meets the operands.
std::uint32_t Bits(float x)
{
    return std::isnan(x) ? 0x7FC00000u : std::bit_cast<std::uint32_t>(x);
}

struct InputCase
{
    const char* what;
    // Sample k of channel c.
    float (*sample)(int c, int k, float noise);
};

const InputCase kInputs[] = {
    {"noise", [](int, int, float noise) { return noise; }},
    {"subnormal-sized stretches and silence", [](int c, int k, float noise)
     { return k % 300 < 100 ? noise : (k % 300 < 200 ? noise * 1e-36f : (c == 0 ? 0.0f : -0.0f)); }},
    {"huge input overflowing the streams between members",
     [](int, int k, float noise) { return k % 200 < 60 ? noise * 3e38f : noise; }},
    {"values that are not finite",
     [](int c, int k, float noise)
     {
         if (k == 333 + 70 * c)
         {
             return c == 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
         }
         return k == 600 ? -std::numeric_limits<float>::infinity() : noise;
     }},
};

TEST(BiquadBandsRun, EqualsEachMemberOnItsOwnOverFloatStreamsToTheBit)
{
    const char* chains[] = {"B",     "C",       "BB",      "CB",         "BC",       "CBB",      "BBCB",
                            "CBBBB", "BBBBC",   "BBBBBC",  "CBBBBBC",    "BBBBBBBB", "CBBBBBBC", "BBBBBBBBC",
                            "BWBB",  "CBBWBBC", "WBBBBBW", "BBBBBBBBBB", "CCCC"};
    // Blocks of 100 and 200 samples end in chunks of 36 and 8.
    const int blocks[] = {1, 7, 8, 9, 63, 64, 100, 200, 65, 129};
    const int length = 2000;
    for (const InputCase& input : kInputs)
    {
        SCOPED_TRACE(input.what);
        std::mt19937 generator(5);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        std::vector<std::vector<float>> signal(2, std::vector<float>(length));
        for (int k = 0; k < length; ++k)
        {
            for (int c = 0; c < 2; ++c)
            {
                signal[static_cast<std::size_t>(c)][k] = input.sample(c, k, noise(generator));
            }
        }
        for (const char* kinds : chains)
        {
            SCOPED_TRACE(kinds);
            std::vector<Member> chain = Chain(kinds);
            CBiquadBandsRun run;
            run.Reserve(static_cast<int>(chain.size()), 2);
            int offset = 0;
            for (int b = 0; offset < length; ++b)
            {
                const int n = std::min(blocks[b % std::size(blocks)], length - offset);
                std::vector<std::vector<float>> expected(2);
                for (int c = 0; c < 2; ++c)
                {
                    const auto begin = signal[static_cast<std::size_t>(c)].begin() + offset;
                    expected[static_cast<std::size_t>(c)].assign(begin, begin + n);
                }
                CStreamBuffers in(expected);
                CStreamBuffers out(2, n);
                RunOneByOne(chain, expected);
                for (Member& member : chain)
                {
                    if (member.cut != nullptr)
                    {
                        run.AddCut(*member.cut);
                    }
                    else
                    {
                        run.Add(member.section, member.states);
                    }
                }
                run.Process(in.Streams(), out.Streams(), 2, n);
                for (int c = 0; c < 2; ++c)
                {
                    for (int k = 0; k < n; ++k)
                    {
                        ASSERT_EQ(Bits(out.Samples(c)[k]), Bits(expected[static_cast<std::size_t>(c)][k]))
                            << "block " << b << " of " << n << ", sample " << offset + k << ", channel " << c;
                    }
                }
                offset += n;
            }
        }
    }
}
} // namespace BiquadBandsRunTests
