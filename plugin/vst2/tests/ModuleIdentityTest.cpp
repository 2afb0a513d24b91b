/*
 * Pins down what the module tells a host about itself: the effect record, its texts, parameter
 * names, capability answers, pins and text conversion. The tests send dispatcher opcodes or use
 * the host's wrappers and compare the answers with fixed values. Indices just past the end and
 * null pointers are asked for as well, since a host may send them and must get a defined answer.
 */
#include "plugin/vst2/abi/Opcodes.h"
#include "plugin/vst2/abi/VstPinProperties.h"
#include "plugin/vst2/tests/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
using IdentityTest = ModuleFixture;

std::string Text(VSTHost::CVSTTestHost& host, std::int32_t opcode, std::int32_t index = 0)
{
    char text[256];
    // Filling with x makes an answer without its own terminator show up as trailing x characters
    // in the comparison.
    std::memset(text, 'x', sizeof(text));
    // The last byte stays zero, so that reading the text ends inside the buffer even if nothing
    // was written.
    text[255] = 0;
    host.Dispatch(opcode, index, 0, text);
    return text;
}

TEST_F(IdentityTest, TheEffectRecordIdentifiesTheProduct)
{
    AEffect* effect = m_host.GetEffect();
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->uniqueID, 0x6E68636C);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numInputs, 4);
    EXPECT_EQ(effect->numOutputs, 2);
    // Masking leaves other flags out of the comparison, so the record may carry more than the ones
    // tested here.
    EXPECT_EQ(effect->flags & effFlagsCanReplacing, effFlagsCanReplacing);
    EXPECT_EQ(effect->flags & effFlagsProgramChunks, effFlagsProgramChunks);
    EXPECT_EQ(effect->flags & effFlagsHasEditor, effFlagsHasEditor);
    EXPECT_EQ(effect->flags & (effFlagsIsSynth | effFlagsCanDoubleReplacing), 0) << "no synth, no doubles";
    EXPECT_EQ(m_host.Dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(m_host.Dispatch(effGetVendorVersion), 100);
    EXPECT_EQ(m_host.Dispatch(effGetPlugCategory), kPlugCategRoomFx);
    EXPECT_EQ(m_host.Dispatch(effGetNumMidiInputChannels), 16);
    EXPECT_EQ(m_host.Dispatch(effGetNumMidiOutputChannels), 16);
    EXPECT_EQ(Text(m_host, effGetEffectName), "TW Halcyra");
    EXPECT_EQ(Text(m_host, effGetProductString), "Tarnwell's Halcyra");
    EXPECT_EQ(Text(m_host, effGetVendorString), "Tarnwell Audio");
    EXPECT_EQ(Text(m_host, effGetProgramName), "User Program");
    char name[32] = {};
    // Index 7 lies past the single program, yet the answer is still 1 with the same name.
    EXPECT_EQ(m_host.Dispatch(effGetProgramNameIndexed, 7, 0, name), 1);
    EXPECT_STREQ(name, "User Program");
}

TEST_F(IdentityTest, ParametersStartWithBypassAndNamesStayWithinTheirBounds)
{
    AEffect* effect = m_host.GetEffect();
    EXPECT_EQ(m_host.GetParameterName(0), "Bypass");
    EXPECT_EQ(m_host.GetParameterLabel(0), "");
    EXPECT_EQ(m_host.GetParameterDisplay(0), "Off");
    m_host.SetParameter(0, 1.0f);
    EXPECT_EQ(m_host.GetParameterDisplay(0), "On");
    // The bypass opcode and parameter 0 are the same state: value 0 takes the parameter that was
    // just set to On back to Off.
    EXPECT_EQ(m_host.Dispatch(effSetBypass, 0, 0), 1);
    EXPECT_EQ(m_host.GetParameterDisplay(0), "Off");
    // The product has no public outputs: 1 + 199 input parameters.
    EXPECT_EQ(effect->numParams, 200);
    for (std::int32_t i = 0; i < effect->numParams; ++i)
    {
        // 23 characters leave room for the terminator in a buffer of 24 bytes.
        EXPECT_LE(m_host.GetParameterName(i).size(), 23u) << i;
        EXPECT_LE(m_host.GetParameterLabel(i).size(), 23u) << i;
        EXPECT_LE(m_host.GetParameterDisplay(i).size(), 23u) << i;
    }
    EXPECT_EQ(m_host.GetParameterName(1), "Dry On");
    EXPECT_EQ(m_host.GetParameterName(200 - 1), "Out Gain");
    // The first index past the end gets a placeholder name and an empty label instead of an error.
    EXPECT_EQ(m_host.GetParameterName(effect->numParams), "Unknown");
    EXPECT_EQ(m_host.GetParameterLabel(effect->numParams), "");
}

TEST_F(IdentityTest, CapabilityAndExtensionAnswers)
{
    // The expected values are pointer-sized because 0xBEEF0000 does not fit in a signed 32-bit
    // integer. The last two rows show that an unsupported or empty question is answered with 0.
    const std::pair<const char*, std::intptr_t> cases[] = {
        {"receiveVstMidiEvent", 1},
        {"sendVstMidiEvent", 1},
        {"receiveVstTimeInfo", 1},
        {"bypass", 1},
        {"hasCockosExtensions", 0xBEEF0000},
        {"offline", 0},
        {"", 0},
    };
    for (const auto& [text, expected] : cases)
    {
        // The dispatcher takes a writable pointer, so the constant text is copied first.
        std::string copy = text;
        EXPECT_EQ(m_host.Dispatch(effCanDo, 0, 0, copy.data()), expected) << text;
    }
    EXPECT_EQ(m_host.Dispatch(effCanDo, 0, 0, nullptr), 0);

    // The parameter text extensions: display text for a value, value of a text.
    char text[256] = "ignored";
    // The extension number travels as the index and the parameter as the value. Number 7 writes
    // the display text into the buffer, number 27 turns a text into a value, and both answer
    // 0xBEEF when they succeed.
    EXPECT_EQ(m_host.Dispatch(effVendorSpecific, 7, 0, text, 1.0f), 0xBEEF);
    EXPECT_STREQ(text, "Off") << "bypass shows its own state, not the asked value";
    std::int32_t wet = Parameter("Wet");
    std::string display = m_host.GetParameterDisplay(wet);
    std::memset(text, 0, sizeof(text));
    EXPECT_EQ(m_host.Dispatch(effVendorSpecific, 7, wet, text, m_host.GetParameter(wet)), 0xBEEF);
    EXPECT_EQ(display, text);
    std::strcpy(text, display.c_str());
    EXPECT_EQ(m_host.Dispatch(effVendorSpecific, 27, wet, text), 0xBEEF);
    // The buffer that held the display text now holds the normalized value as text. The tolerance
    // covers the rounding on the way through decimal digits.
    EXPECT_NEAR(std::stod(text), m_host.GetParameter(wet), 1e-5);
    std::strcpy(text, "no number here");
    // Text that cannot be parsed and an extension number that is not handled, 3 here, both give 0.
    EXPECT_EQ(m_host.Dispatch(effVendorSpecific, 27, wet, text), 0);
    EXPECT_EQ(m_host.Dispatch(effVendorSpecific, 3, wet, text), 0);
}

TEST_F(IdentityTest, TailSizeAndPins)
{
    EXPECT_GE(m_host.Dispatch(effGetTailSize), 0);
    VstPinProperties pin;
    EXPECT_EQ(m_host.Dispatch(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_NE(pin.flags & kVstPinIsActive, 0);
    // With two outputs and four inputs, 2 and 4 are the first pin indices past the end.
    EXPECT_EQ(m_host.Dispatch(effGetOutputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(m_host.Dispatch(effGetInputProperties, 4, 0, &pin), 0);
}

TEST_F(IdentityTest, TextToParameter)
{
    std::int32_t wet = Parameter("Wet");
    EXPECT_EQ(m_host.Dispatch(effString2Parameter, wet, 0, nullptr), 1) << "hosts probe with a null text";
    std::string before = m_host.GetParameterDisplay(wet);
    EXPECT_FALSE(m_host.SetParameterText(wet, "not a number"));
    // A refused text must leave the value as it was, which is compared here through the display.
    EXPECT_EQ(m_host.GetParameterDisplay(wet), before);
    // numParams is the first index past the end, so even a readable number is refused there.
    EXPECT_FALSE(m_host.SetParameterText(m_host.GetEffect()->numParams, "1"));
    EXPECT_TRUE(m_host.SetParameterText(wet, "25"));
    EXPECT_NE(m_host.GetParameterDisplay(wet), before);
}
} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
