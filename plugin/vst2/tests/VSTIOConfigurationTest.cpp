/*
 * Checks how a configuration is picked for the host's channel counts and how pin properties are
 * filled from it. Both tests use one process description with three configurations, and they call
 * the functions directly, without an effect or a loaded module.
 */
#include "plugin/vst2/VSTIOConfiguration.h"

#include "plugin/vst2/abi/VstPinProperties.h"
#include "plugin/vst2/abi/VstSpeakerArrangement.h"

#include "dsp/CProcessInfo.h"

#include <gtest/gtest.h>

using namespace OrvikExt::VSTPlugin;
using Orvik::Audio::DSP::CBusInfo;
using Orvik::Audio::DSP::CInputInfo;
using Orvik::Audio::DSP::CIOConfiguration;
using Orvik::Audio::DSP::COutputInfo;
using Orvik::Audio::DSP::CProcessInfo;

namespace
{
// Stereo main with a stereo side chain, stereo only, mono to stereo.
CProcessInfo MakeInfo()
{
    const CInputInfo inputs[] = {CInputInfo("Left"), CInputInfo("Right"), CInputInfo("Side L"),
                                 CInputInfo("Side R")};
    const COutputInfo outputs[] = {COutputInfo("Out L"), COutputInfo("Out R")};
    // The two buses split the four inputs in order: channels 0 and 1 are the main pair, 2 and 3
    // the side chain.
    const CBusInfo inputBuses[] = {CBusInfo(2, "Main"), CBusInfo(2, "Side chain")};
    const CBusInfo outputBuses[] = {CBusInfo(2, "Output")};
    const CInputInfo mono[] = {CInputInfo("Mono")};
    // The order fixes the indices the tests expect: 0 is 4 in and 2 out, 1 is 2 and 2, 2 is 1 and
    // 2. The stereo entry uses the same input array as the first but with a count of 2.
    const CIOConfiguration configurations[] = {
        CIOConfiguration(4, 2, "Side chain", inputs, outputs, 2, 1, inputBuses, outputBuses),
        CIOConfiguration(2, 2, "Stereo", inputs, outputs),
        CIOConfiguration(1, 2, "Mono", mono, outputs),
    };
    return CProcessInfo(3, configurations, 0);
}

TEST(VSTIOConfiguration, TheConfigurationWithTheFewestSpareChannelsHoldsTheHostsCounts)
{
    CProcessInfo info = MakeInfo();
    struct Case
    {
        int inputs, outputs, expected;
    };
    // A configuration fits when it has at least the host's channels on both sides, and the fewest
    // spare ones win. 3/2 fits just the first, with one input to spare, so 0. 0/2 fits all three
    // and takes mono, so 2. 5 inputs or 3 outputs fit none, so -1.
    const Case cases[] = {{4, 2, 0}, {3, 2, 0}, {2, 2, 1},  {1, 2, 2},
                          {0, 2, 2}, {1, 1, 2}, {5, 2, -1}, {2, 3, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindIOConfiguration(info, c.inputs, c.outputs), c.expected) << c.inputs << "/" << c.outputs;
}

TEST(VSTIOConfiguration, PinsFollowTheConfigurationTheirBusesAndTheHostsArrangement)
{
    CProcessInfo info = MakeInfo();
    const auto& sideChain = *info.GetIOConfigurations().GetAt(0);
    const auto& mono = *info.GetIOConfigurations().GetAt(2);
    VstPinProperties pin;

    // Channel 2 is the first of the side chain pair and carries the stereo flag. Channel 3, the
    // second of the pair, is merely active, though both report the stereo arrangement.
    ASSERT_TRUE(FillPinProperties(sideChain, info, true, 2, kSpeakerArrEmpty, 4, pin));
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
    EXPECT_STREQ(pin.label, "Side L");
    ASSERT_TRUE(FillPinProperties(sideChain, info, true, 3, kSpeakerArrEmpty, 4, pin));
    EXPECT_EQ(pin.flags, kVstPinIsActive);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);

    ASSERT_TRUE(FillPinProperties(sideChain, info, false, 0, kSpeakerArrEmpty, 2, pin));
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);

    // A mono configuration: the one bus the configuration made over its one channel.
    ASSERT_TRUE(FillPinProperties(mono, info, true, 0, kSpeakerArrEmpty, 1, pin));
    EXPECT_EQ(pin.flags, kVstPinIsActive);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrMono);
    EXPECT_STREQ(pin.label, "Mono");

    // Past the configuration but named by the process description: inactive.
    ASSERT_TRUE(FillPinProperties(mono, info, true, 1, kSpeakerArrEmpty, 1, pin));
    // Input 1 is past the single mono channel but below the four inputs of the largest
    // configuration, so the call succeeds with no flags and a general label.
    EXPECT_EQ(pin.flags, 0);
    EXPECT_STREQ(pin.label, "In");
    // No configuration has more than four inputs or two outputs, so input 4 and output 2 are
    // refused outright.
    EXPECT_FALSE(FillPinProperties(mono, info, true, 4, kSpeakerArrEmpty, 1, pin));
    EXPECT_FALSE(FillPinProperties(mono, info, false, 2, kSpeakerArrEmpty, 2, pin));

    // The host's arrangement wins.
    ASSERT_TRUE(FillPinProperties(mono, info, true, 0, kSpeakerArrStereo, 1, pin));
    // The arrangement given by the host replaces mono, and the speaker flag marks that; the stereo
    // pair flag is not set with it.
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinUseSpeaker);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
}
} // namespace
