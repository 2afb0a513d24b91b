/*
 * Checks how the transport reader turns the host's time record into tempo, position, cycle and
 * SMPTE values. TransportHost stands in for the host: it answers audioMasterGetTime from file-wide
 * globals and counts the requests. A test fills g_timeInfo first, then builds a CVSTTransportInfo
 * on the fixture's effect and reads it. SetUp resets the record, the availability switch and the
 * counter, since the globals outlive each test.
 */
#include "plugin/vst2/CVSTTransportInfo.h"

#include "plugin/vst2/CVSTEffect.h"
#include "plugin/vst2/abi/VstTimeInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace OrvikExt::VSTPlugin;

namespace
{
VstTimeInfo g_timeInfo;
bool g_hasTimeInfo = true;
std::atomic<int> g_fetches{0};
std::atomic<std::intptr_t> g_requestMask{0};

std::intptr_t TransportHost(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t value, void*, float)
{
    if (opcode != audioMasterGetTime)
        return 0;
    ++g_fetches;
    g_requestMask = value;
    return g_hasTimeInfo ? reinterpret_cast<std::intptr_t>(&g_timeInfo) : 0;
}

class CTransportEffect : public CVSTEffect
{
public:
    CTransportEffect() : CVSTEffect(&TransportHost, 1, 0) {}
    void processReplacing(float**, float**, std::int32_t) override {}
};

class CVSTTransportInfoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture builds m_effect before SetUp runs, so a request made during its construction
        // would not show up in the counts.
        g_timeInfo = VstTimeInfo{};
        g_hasTimeInfo = true;
        g_fetches = 0;
    }
    CTransportEffect m_effect;
};

TEST_F(CVSTTransportInfoTest, FieldsReadOnlyWhenTheHostMarksThemValid)
{
    g_timeInfo.tempo = 120.0;
    g_timeInfo.ppqPos = 3.5;
    g_timeInfo.timeSigNumerator = 3;
    g_timeInfo.timeSigDenominator = 4;
    g_timeInfo.cycleStartPos = 1.0;
    g_timeInfo.cycleEndPos = 5.0;
    g_timeInfo.samplePos = 48000.0;
    g_timeInfo.sampleRate = 48000.0;
    // Only tempo is marked valid, so the filled-in ppq position, time signature and cycle end must
    // read as zero. Sample position and rate need no flag: 48000 / 48000 gives 1.0 second.
    g_timeInfo.flags = kVstTempoValid | kVstTransportPlaying;
    CVSTTransportInfo transport(m_effect);
    EXPECT_EQ(transport.GetTempo(), 120.0);
    EXPECT_TRUE(transport.IsPlaying());
    EXPECT_FALSE(transport.IsRecording());
    EXPECT_EQ(transport.GetPPQPosition(), 0.0);
    EXPECT_EQ(transport.GetTimeSigNumerator(), 0);
    EXPECT_EQ(transport.GetCycleEnd(), 0.0);
    EXPECT_EQ(transport.GetTimeInSeconds(), 1.0);
    EXPECT_EQ(g_fetches.load(), 1);
    EXPECT_EQ(g_requestMask.load(), 0xFE00);
}

TEST_F(CVSTTransportInfoTest, WithoutTimeInformationEverythingReadsZero)
{
    g_hasTimeInfo = false;
    CVSTTransportInfo transport(m_effect);
    EXPECT_EQ(transport.GetTempo(), 0.0);
    EXPECT_EQ(transport.GetSamplePosition(), 0);
    EXPECT_FALSE(transport.IsPlaying());
    // A refused request counts too: three getters still lead to one fetch.
    EXPECT_EQ(g_fetches.load(), 1);
}

TEST_F(CVSTTransportInfoTest, SamplePositionRoundsHalfAwayFromZero)
{
    // Halves separate the rounding rules: floor(x + 0.5) would turn -2.5 into -2, and rounding to
    // even would turn 2.5 into 2.
    const std::pair<double, std::int64_t> cases[] = {{-2.5, -3}, {2.5, 3}, {2.4, 2}, {-2.4, -2}, {0.0, 0}};
    for (const auto& [position, expected] : cases)
    {
        g_timeInfo.samplePos = position;
        // A transport asks the host once and keeps the answer, so each case needs a new one.
        CVSTTransportInfo transport(m_effect);
        EXPECT_EQ(transport.GetSamplePosition(), expected) << position;
    }
}

TEST_F(CVSTTransportInfoTest, SMPTEFrameRatesMapThroughTheTable)
{
    const std::pair<int, int> cases[] = {{0, 1},  {1, 2},  {2, 3},  {3, 5}, {4, 4},  {5, 6},
                                         {6, 1},  {7, 1},  {8, 7},  {9, 8}, {10, 9}, {11, 10},
                                         {12, 0}, {13, 0}, {14, 0}, {-1, 0}};
    g_timeInfo.flags = kVstSmpteValid;
    g_timeInfo.smpteOffset = 80;
    for (const auto& [code, expected] : cases)
    {
        g_timeInfo.smpteFrameRate = code;
        CVSTTransportInfo transport(m_effect);
        EXPECT_EQ(transport.GetSMPTEFrameRate(), expected) << code;
        // 80 subframes make one whole frame, hence 1.0.
        EXPECT_EQ(transport.GetSMPTEOffset(), 1.0);
    }
}

TEST_F(CVSTTransportInfoTest, ThreadsReadingAtOnceAskTheHostOnce)
{
    g_timeInfo.tempo = 90.0;
    g_timeInfo.flags = kVstTempoValid;
    CVSTTransportInfo transport(m_effect);
    // The readers only count mismatches; the total is checked after every join.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
    {
        readers.emplace_back(
            [&]
            {
                if (transport.GetTempo() != 90.0)
                    ++wrong;
            });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(g_fetches.load(), 1);
}
} // namespace
