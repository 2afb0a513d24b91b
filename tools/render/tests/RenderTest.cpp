/*
 * Runs Render in-process against the built module and judges it by the WAV files it writes, its
 * status and its messages. Most tests write generated input into a temporary folder, start from
 * the settings of WetOnly, change what they examine, and read the output back with ReadWav.
 * Expected audio is computed independently by direct convolution or follows from simple impulses.
 * The tests of the parameter list compare printed text instead, and the last one talks to the
 * plug-in through the test host without calling Render.
 */
#include "tools/render/Render.h"

#include "dsp/CAudioData.h"
#include "filters/tests/ConvolutionReference.h"
#include "plugin/vst2/testhost/CVSTModule.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace Orvik::Tools::Render
{
namespace
{
using Audio::CAudioData;
using Audio::DSP::Tests::DirectConvolution;
using Audio::DSP::Tests::RandomSignal;

// The expected sample counts below rest on this rate: 10 ms are 480 samples, 100 ms are 4800.
constexpr double kRate = 48000.0;

// Needs at least one channel, and channels of equal length, because the first one's size is
// allocated for all of them.
void WriteWav(const std::string& path, const std::vector<std::vector<float>>& channels, double rate = kRate)
{
    CAudioData data;
    data.SetSampleRate(rate);
    data.AllocateSeparateChannels(static_cast<int>(channels.size()), channels[0].size());
    for (std::size_t c = 0; c < channels.size(); ++c)
        std::copy(channels[c].begin(), channels[c].end(), data.GetChannel(static_cast<int>(c)).GetSamples());
    // A failed assertion leaves this helper only; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(CAudioData::SaveWav(path.c_str(), data));
}

// A mono 32-bit float WAV file of 48 kHz without frames.
void WriteEmptyWav(const std::string& path)
{
    // Writes the low byte first, as WAV requires, whatever the machine's byte order: 48000 is
    // 0xBB80 and becomes 80 BB 00 00.
    const auto put = [](std::ofstream& file, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            file.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::ofstream file(path, std::ios::binary);
    file << "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk with its
    // header, and 8 of the data chunk's header make 36. Sample data would have to be added here
    // and in the data size at the end.
    put(file, 36, 4);
    file << "WAVEfmt ";
    put(file, 16, 4);
    // Format 3 is IEEE float; the fields after it must agree with each other, with 4 bytes per
    // frame and 48000 * 4 bytes per second.
    put(file, 3, 2);
    put(file, 1, 2);
    put(file, 48000, 4);
    put(file, 48000 * 4, 4);
    put(file, 4, 2);
    put(file, 32, 2);
    file << "data";
    put(file, 0, 4);
}

std::vector<std::vector<float>> ReadWav(const std::string& path)
{
    std::unique_ptr<CAudioData> data = CAudioData::LoadFile(path.c_str(), 0.0, nullptr, 2);
    std::vector<std::vector<float>> channels;
    // An unreadable file gives no channels, so the callers' check for two channels also catches a
    // missing or broken output.
    if (!data)
        return channels;
    for (int c = 0; c < data->GetChannelsCount(); ++c)
    {
        const float* samples = data->GetChannel(c).GetConstSamples();
        channels.emplace_back(samples, samples + data->GetSamplesCount());
    }
    return channels;
}

// The render's settings that make the output the plain convolution.
CRenderOptions WetOnly(const TestSupport::CTempFolder& folder)
{
    // The test has to write in.wav itself. tailSeconds stays negative, so the plug-in's own tail
    // is rendered unless a test sets one.
    CRenderOptions options;
    options.inputPath = folder.File("in.wav");
    options.outputPath = folder.File("out.wav");
    // Without the dry signal and with the wet one at 100 %, nothing but the convolution reaches
    // the output.
    options.parameters = {{"Dry On", "Off"}, {"Wet", "100"}};
    // Normalization would change the level of a response, and it is on by default (the list test
    // below sees "Energy"), so it is switched off for each slot.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        options.parameters.emplace_back("IR Normalize " + std::to_string(slot), "None");
    return options;
}

// Collects both streams, so a test run prints neither. errors receives all of the error stream,
// which includes warnings and progress, so tests search it for a fragment rather than compare it
// whole.
int RunRender(const CRenderOptions& options, std::string* errors = nullptr)
{
    std::ostringstream out;
    std::ostringstream err;
    int status = Render(options, ORVIK_RENDER_MODULE_PATH, out, err);
    if (errors)
        *errors = err.str();
    return status;
}

// Largest difference between the rendered channel and the sum of the
// convolutions of the input with each impulse response.
double ConvolutionError(const std::vector<float>& rendered, const std::vector<float>& input,
                        const std::vector<std::vector<float>>& impulseResponses)
{
    // Doubles keep the rounding of the reference well below that of the float samples it is
    // compared with.
    std::vector<double> expected(rendered.size(), 0.0);
    for (const std::vector<float>& response : impulseResponses)
    {
        // Limited to the rendered length, so an output without a tail is compared only as far as
        // it goes. An empty channel would give an error of 0, which is why the tests check the
        // length first.
        std::vector<double> part = DirectConvolution(input, response, 0, rendered.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] += part[i];
    }
    double error = 0.0;
    for (std::size_t i = 0; i < rendered.size(); ++i)
        error = std::max(error, std::abs(rendered[i] - expected[i]));
    return error;
}

// Covers the basic path: one mono response in slot 1, a mono input and the default tail.
TEST(RenderTest, NoiseThroughAShortImpulseResponseIsItsConvolution)
{
    TestSupport::CTempFolder folder;
    std::vector<float> input = RandomSignal(12000, 1);
    std::vector<float> response = RandomSignal(2000, 2);
    // Scales the output down, and with it the rounding error that is held against the absolute
    // limit of 1e-4.
    for (float& sample : response)
        sample *= 0.1f;
    WriteWav(folder.File("in.wav"), {input});
    WriteWav(folder.File("ir.wav"), {response});
    CRenderOptions options = WetOnly(folder);
    options.impulseResponses[0] = folder.File("ir.wav");
    ASSERT_EQ(RunRender(options), 0);

    std::vector<std::vector<float>> output = ReadWav(options.outputPath);
    // The output is stereo although the input is mono.
    ASSERT_EQ(output.size(), 2u);
    // The tail holds the whole impulse response.
    ASSERT_GE(output[0].size(), input.size() + response.size());
    // The mono input feeds both sides, so each must match the same convolution.
    for (const std::vector<float>& channel : output)
        EXPECT_LT(ConvolutionError(channel, input, {response}), 1e-4);
}

TEST(RenderTest, TwoSlotsSumAndAStereoResponseKeepsChannelsApart)
{
    TestSupport::CTempFolder folder;
    std::vector<float> left = RandomSignal(6000, 3);
    std::vector<float> right = RandomSignal(6000, 4);
    // Single impulses at different places make each path recognizable. The left output is 0.5 of
    // the input, plus 0.25 of it 100 samples later and 0.125 of it 250 samples later; the right is
    // -0.75 of it 37 samples later, plus the same 0.125. Swapped channels or a lost slot would
    // therefore miss the limit by far.
    std::vector<float> slot1Left(800, 0.0f), slot1Right(800, 0.0f), slot2(300, 0.0f);
    slot1Left[0] = 0.5f;
    slot1Left[100] = 0.25f;
    slot1Right[37] = -0.75f;
    slot2[250] = 0.125f;
    WriteWav(folder.File("in.wav"), {left, right});
    WriteWav(folder.File("ir1.wav"), {slot1Left, slot1Right});
    WriteWav(folder.File("ir2.wav"), {slot2});
    CRenderOptions options = WetOnly(folder);
    options.impulseResponses[0] = folder.File("ir1.wav");
    options.impulseResponses[1] = folder.File("ir2.wav");
    options.parameters.emplace_back("Count", "2");
    // Makes the output exactly as long as the input, 6000 samples; what the responses would add
    // after that is cut off.
    options.tailSeconds = 0.0;
    ASSERT_EQ(RunRender(options), 0);

    std::vector<std::vector<float>> output = ReadWav(options.outputPath);
    ASSERT_EQ(output.size(), 2u);
    ASSERT_EQ(output[0].size(), left.size());
    // The mono response of slot 2 belongs to both sides, while each side gets its own channel of
    // slot 1.
    EXPECT_LT(ConvolutionError(output[0], left, {slot1Left, slot2}), 1e-5);
    EXPECT_LT(ConvolutionError(output[1], right, {slot1Right, slot2}), 1e-5);
}

TEST(RenderTest, TheDemoRendersIntoItsFolder)
{
    TestSupport::CTempFolder folder;
    CRenderOptions options;
    // Naming no input file and only this folder is what selects the demo.
    options.demoFolder = folder.File("demo");
    ASSERT_EQ(RunRender(options), 0);
    std::vector<std::vector<float>> output = ReadWav(folder.File("demo/demo-output.wav"));
    ASSERT_EQ(output.size(), 2u);
    float peak = 0.0f;
    for (float sample : output[0])
        peak = std::max(peak, std::abs(sample));
    // Asks only that the demo is not silent; how it sounds is left open.
    EXPECT_GT(peak, 0.01f);
}

// Each case takes a valid set of options and spoils one thing, so the message can be traced to
// that one cause.
TEST(RenderTest, ErrorsNameTheirCauseAndFail)
{
    TestSupport::CTempFolder folder;
    WriteWav(folder.File("in.wav"), {RandomSignal(1000, 5)});
    // One channel more than the four that the main input and the side chain take together.
    WriteWav(folder.File("five.wav"), std::vector<std::vector<float>>(5, RandomSignal(100, 5)));
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // case reads it. The file serves as a bad input, a bad impulse response and a bad module.
    std::ofstream(folder.File("text.wav")) << "not audio";
    WriteEmptyWav(folder.File("empty.wav"));
    WriteWav(folder.File("slow.wav"), {RandomSignal(100, 5)}, 4000.0);
    // what labels a failing case, change spoils the options, and message is the fragment that the
    // error text must contain.
    struct Case
    {
        const char* what;
        std::function<void(CRenderOptions&)> change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"missing input", [&](CRenderOptions& o) { o.inputPath = folder.File("none.wav"); },
         "does not exist"},
        {"unreadable input", [&](CRenderOptions& o) { o.inputPath = folder.File("text.wav"); },
         "not an audio file"},
        {"missing impulse response",
         [&](CRenderOptions& o) { o.impulseResponses[4] = folder.File("none.wav"); }, "does not exist"},
        {"unreadable impulse response",
         [&](CRenderOptions& o) { o.impulseResponses[0] = folder.File("text.wav"); }, "not an audio file"},
        {"unknown parameter",
         [](CRenderOptions& o) {
             // Replaces the settings of WetOnly instead of adding to them, so this is the only
             // parameter Render gets.
             o.parameters = {{"Warmth", "1"}};
         },
         "no parameter \"Warmth\""},
        {"unknown value",
         [](CRenderOptions& o) {
             o.parameters = {{"Dry On", "Maybe"}};
         },
         "does not take the value \"Maybe\""},
        {"missing module", [&](CRenderOptions& o) { o.pluginPath = folder.File("none.so"); },
         "does not exist"},
        {"module that is no module", [&](CRenderOptions& o) { o.pluginPath = folder.File("text.wav"); },
         "cannot load the plug-in"},
        {"value that is not a number",
         [](CRenderOptions& o) {
             // Number parsers commonly accept "nan" and "inf", so these two cases make sure that
             // neither gets through to a parameter.
             o.parameters = {{"Wet", "nan"}};
         },
         "does not take the value \"nan\""},
        {"infinite value",
         [](CRenderOptions& o) {
             o.parameters = {{"Pre-Delay", "-inf"}};
         },
         "does not take the value \"-inf\""},
        {"output folder missing",
         [&](CRenderOptions& o) { o.outputPath = folder.File("no/such/folder/out.wav"); }, "does not exist"},
        {"output that is a folder", [&](CRenderOptions& o) { o.outputPath = folder.File("."); },
         "is a folder"},
        {"five channels", [&](CRenderOptions& o) { o.inputPath = folder.File("five.wav"); },
         "has 5 channels; the plug-in takes 1 to 4"},
        {"no frames", [&](CRenderOptions& o) { o.inputPath = folder.File("empty.wav"); }, "holds no audio frames"},
        {"rate below 8 kHz", [&](CRenderOptions& o) { o.inputPath = folder.File("slow.wav"); },
         "has a sample rate of 4000 Hz"},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so one case's change cannot leak into the next.
        CRenderOptions options = WetOnly(folder);
        c.change(options);
        std::string errors;
        EXPECT_EQ(RunRender(options, &errors), 1) << c.what;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        // A failed run must leave no output behind. All cases share the folder, so a file left by
        // one would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(folder.File("out.wav"))) << c.what;
    }
}

// Every setting is in place when the first block runs: a pre-delay does not
// glide in, and the reported latency it causes is removed exactly.
TEST(RenderTest, SettingsAreInPlaceBeforeTheFirstBlock)
{
    // WetOnly is not used here, since this test listens to the dry signal that it turns off.
    TestSupport::CTempFolder folder;
    std::vector<float> input = RandomSignal(9000, 6);
    // Gives the signal a strong first sample, so a start that is cut, faded or shifted shows at
    // once.
    input[0] = 1.0f;
    WriteWav(folder.File("in.wav"), {input});
    CRenderOptions options;
    options.inputPath = folder.File("in.wav");
    options.outputPath = folder.File("out.wav");
    // With the wet signal off, the output is the input delayed by 10 ms, which is 480 samples.
    // Once Render removes that latency, the two must agree sample by sample.
    options.parameters = {{"Wet On", "Off"}, {"Pre-Delay", "10"}};
    options.tailSeconds = 0.0;
    ASSERT_EQ(RunRender(options), 0);
    std::vector<std::vector<float>> output = ReadWav(options.outputPath);
    ASSERT_EQ(output.size(), 2u);
    for (const std::vector<float>& channel : output)
    {
        ASSERT_EQ(channel.size(), input.size());
        double error = 0.0;
        // Compares without any shift: being off by a single sample would set neighbouring noise
        // values against each other and exceed 1e-6 by far.
        for (std::size_t i = 0; i < input.size(); ++i)
            error = std::max(error, static_cast<double>(std::abs(channel[i] - input[i])));
        EXPECT_LT(error, 1e-6);
    }
}

TEST(RenderTest, AValueOutsideTheRangeIsClampedWithAWarning)
{
    TestSupport::CTempFolder folder;
    WriteWav(folder.File("in.wav"), {RandomSignal(2000, 7)});
    // Pairs values beyond a range with values inside it, written with signs, a "k" for thousands,
    // units or a choice's name. "30k" is 30000 and too high for the comb frequency, while 22000
    // still fits.
    const struct
    {
        const char* name;
        const char* value;
        bool warned;
    } cases[] = {
        {"Wet", "150", true},
        {"Wet", "-3", true},
        {"Wet", "99.6", false},
        {"Comb Freq 1", "30k", true},
        {"Comb Freq 1", "22000", false},
        {"IR Gain 1", "+20", false},
        {"IR Normalize 1", "None", false},
        {"Duck Attack", "500 ms", false},
        {"LC Slope 1", "4", false},
        {"LC Slope 1", "24 dB/oct", false},
        {"LC Slope 1", "200", true},
    };
    for (const auto& c : cases)
    {
        CRenderOptions options = WetOnly(folder);
        // Comes after the settings of WetOnly, so for "Wet" and "IR Normalize 1" the parameter is
        // set a second time.
        options.parameters.emplace_back(c.name, c.value);
        std::string errors;
        EXPECT_EQ(RunRender(options, &errors), 0) << c.name << "=" << c.value;
        // Compares presence with the expected flag, so a surplus warning fails as much as a
        // missing one. The warning quotes the value as it was typed.
        EXPECT_EQ(errors.find("warning: \"" + std::string(c.value) +
                              "\" is outside the range of parameter \"" + c.name + "\"") != std::string::npos,
                  c.warned)
            << c.name << "=" << c.value << ": " << errors;
    }
    // Checks the rest of the message, which the loop leaves out: the range and the value used
    // instead, here 100 for 150.
    CRenderOptions options = WetOnly(folder);
    options.parameters.emplace_back("Wet", "150");
    std::string errors;
    ASSERT_EQ(RunRender(options, &errors), 0);
    EXPECT_NE(errors.find("(0 % to 100 %); it is set to 100"), std::string::npos) << errors;
}

// The default tail is the plug-in's: the impulse response as "IR Shift"
// stretches it, after the slot's pre-delay.
TEST(RenderTest, TheTailCoversStretchedResponsesAndPreDelays)
{
    TestSupport::CTempFolder folder;
    std::vector<float> input(100, 0.0f);
    // A single impulse turns the output into the response itself, so its end can be read off the
    // samples.
    input[0] = 1.0f;
    WriteWav(folder.File("in.wav"), {input});
    WriteWav(folder.File("ir.wav"), {std::vector<float>(1000, 0.5f)});
    CRenderOptions options = WetOnly(folder);
    options.impulseResponses[0] = folder.File("ir.wav");
    // One octave down doubles the length: 1000 samples become about 2000. After the 4800 samples
    // of pre-delay the sound thus ends near sample 6800.
    options.parameters.emplace_back("IR Shift 1", "-1");
    options.parameters.emplace_back("Pre-Delay 1", "100");
    ASSERT_EQ(RunRender(options), 0);
    std::vector<std::vector<float>> output = ReadWav(options.outputPath);
    ASSERT_EQ(output.size(), 2u);
    // 4800 samples of pre-delay, then about 2000 of the response an octave down.
    std::size_t last = 0;
    // Finds the last sample that is clearly above rounding noise. A silent output leaves last at 0
    // and fails the next check.
    for (std::size_t i = 0; i < output[0].size(); ++i)
        if (std::abs(output[0][i]) > 1e-3f)
            last = i;
    // At least 1900 of the roughly 2000 stretched samples must be there, which leaves some room
    // for how the stretching ends.
    EXPECT_GT(last, 4800u + 1900u);
    // The file must go on past the last audible sample, which shows that the response was not cut.
    EXPECT_LT(last + 1, output[0].size());
    // The tail is the audio's alone: the pre-delay line (one sample longer
    // than its delay) and the stretched response, within a block; the
    // meters, which make no sound, add nothing.
    EXPECT_LE(output[0].size(), 100u + 4801u + 2000u + 512u);
}

// Channels 3 and 4 are the side chain: with ducking from it, a loud side
// chain lowers the wet signal.
TEST(RenderTest, ChannelsThreeAndFourFeedTheSideChain)
{
    TestSupport::CTempFolder folder;
    std::vector<float> main = RandomSignal(24000, 8);
    std::vector<float> quiet(main.size(), 0.0f);
    std::vector<float> loud = RandomSignal(main.size(), 9);
    // Both files share the main input, so a difference in the output can only come from channels 3
    // and 4.
    WriteWav(folder.File("quiet.wav"), {main, main, quiet, quiet});
    WriteWav(folder.File("loud.wav"), {main, main, loud, loud});
    // Renders one file and returns the sum of squares of the left output channel. Each call
    // overwrites out.wav, but only after the call before it has read its result.
    const auto energy = [&](const char* file)
    {
        CRenderOptions options = WetOnly(folder);
        options.inputPath = folder.File(file);
        // The detector listens to the dry branch, which carries the side
        // chain; "Dry" at 0 % keeps the dry signal out of the output.
        options.parameters.insert(options.parameters.end(), {{"Dry On", "On"},
                                                             {"Dry", "0"},
                                                             {"Duck Source", "External"},
                                                             {"Duck Amnt", "200"},
                                                             {"Duck Thres.", "-60"}});
        options.tailSeconds = 0.0;
        EXPECT_EQ(RunRender(options), 0) << file;
        const std::vector<std::vector<float>> output = ReadWav(options.outputPath);
        double sum = 0.0;
        // at() throws if the output could not be read; an ASSERT macro cannot be used in a lambda
        // that returns a value.
        for (float sample : output.at(0))
            sum += static_cast<double>(sample) * sample;
        return sum;
    };
    // Half the energy is a drop of about 3 dB. A silent quiet render fails as well, since no
    // energy is below zero.
    EXPECT_LT(energy("loud.wav"), 0.5 * energy("quiet.wav"));
}

// Takes the number of parameters from the plug-in itself, so a new parameter needs no change to
// the count here.
TEST(RenderTest, ListPrintsEveryParameterWithItsValueAndRange)
{
    OrvikExt::VSTHost::CVSTModule module;
    ASSERT_TRUE(module.Load(ORVIK_RENDER_MODULE_PATH));
    std::int32_t count = 0;
    {
        OrvikExt::VSTHost::CVSTTestHost host;
        ASSERT_TRUE(host.Open(module));
        // The inner scope ends the host's life before Render opens the plug-in for itself.
        count = host.GetEffect()->numParams;
    }
    CRenderOptions options;
    // No input or output path is set, as listing needs none.
    options.list = true;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(Render(options, ORVIK_RENDER_MODULE_PATH, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    // Skips the heading, so the lines left are one per parameter.
    std::getline(lines, line);
    std::int32_t listed = 0;
    std::vector<std::string> all;
    while (std::getline(lines, line))
    {
        // The index is right-aligned in five columns, "    0" or "   12", and must rise by one
        // from line to line.
        EXPECT_EQ(line.substr(0, 5), (std::ostringstream() << std::setw(5) << listed).str()) << line;
        all.push_back(line);
        ++listed;
    }
    EXPECT_EQ(listed, count);
    // Guards the fixed indices up to 6 below.
    ASSERT_GT(all.size(), 6u);
    // No settings were given, so these lines show the defaults. Inserting a parameter near the
    // front moves the indices and the texts expected here.
    EXPECT_EQ(all[0], "    0  Bypass = Off (Off to On)");
    EXPECT_EQ(all[4], "    4  Wet = 100 % (0 % to 100 %)");
    EXPECT_EQ(all[6], "    6  Pre-Delay = 0.0 ms (0.0 ms to 500.0 ms)");
    // Searched by name instead of index. For a choice, the range runs from its first to its last
    // name.
    EXPECT_NE(out.str().find("  IR Normalize 1 = Energy (None to Amplitude)\n"), std::string::npos);
}

TEST(RenderTest, ListShowsTheValuesTheSetOptionsGive)
{
    CRenderOptions options;
    options.list = true;
    // The values cover a choice with a unit, a percentage, a number with a "k" prefix and a plain
    // choice.
    options.parameters = {{"LC Slope 1", "24 dB/oct"},
                          {"Wet", "50 %"},
                          {"Comb Freq 2", "1.5 k Hz"},
                          {"IR Normalize 3", "None"}};
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(Render(options, ORVIK_RENDER_MODULE_PATH, out, err), 0) << err.str();
    // The opening bracket ends each fragment, so the value has to match to its last character.
    // "1.5 k Hz" comes back as "1.50 k Hz", in the plug-in's own format.
    for (const char* line : {"  LC Slope 1 = 24 dB/oct (", "  Wet = 50 % (", "  Comb Freq 2 = 1.50 k Hz (",
                             "  IR Normalize 3 = None ("})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
    // None of these values is out of range, so not even a warning may appear.
    EXPECT_EQ(err.str(), "");
}

// Every parameter, at either end of its range and between: the text the
// host shows (value and unit), set through effString2Parameter, shows again.
TEST(RenderTest, EveryParameterTakesTheTextItShows)
{
    // Declared before the host so that it is destroyed after it; the host runs code from this
    // module.
    OrvikExt::VSTHost::CVSTModule module;
    ASSERT_TRUE(module.Load(ORVIK_RENDER_MODULE_PATH));
    OrvikExt::VSTHost::CVSTTestHost host;
    ASSERT_TRUE(host.Open(module));
    // Joins value and unit with a space, as in "50 %", and leaves the space out when there is no
    // unit.
    const auto shown = [&host](std::int32_t index)
    {
        const std::string unit = host.GetParameterLabel(index);
        return host.GetParameterDisplay(index) + (unit.empty() ? "" : " " + unit);
    };
    for (std::int32_t index = 0; index < host.GetEffect()->numParams; ++index)
    {
        for (const float position : {0.0F, 0.1F, 0.37F, 0.5F, 0.81F, 1.0F})
        {
            host.SetParameter(index, position);
            const std::string text = shown(index);
            // Moves the parameter to the far end first, to 1 from 0.37 or to 0 from 0.81.
            // Otherwise a text that was accepted but ignored would still show the old value and
            // pass.
            host.SetParameter(index, position < 0.5F ? 1.0F : 0.0F);
            EXPECT_TRUE(host.SetParameterText(index, text)) << host.GetParameterName(index) << ": " << text;
            // Compares the texts and not the positions, because the display rounds and several
            // positions can show the same text.
            EXPECT_EQ(shown(index), text) << host.GetParameterName(index) << " at " << position;
        }
    }
}
} // namespace
} // namespace Orvik::Tools::Render
