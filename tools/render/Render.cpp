#include "tools/render/Render.h"

#include "tools/render/ChunkImpulseResponse.h"
#include "tools/render/DemoAudio.h"

#include "plugin/vst2/testhost/CVSTModule.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"

#include "datamodel/objects/ParamValueText.h"
#include "dsp/CAudioData.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "dsp/CAudioFilePropertyLoader.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <ostream>

#include <unistd.h>

namespace Orvik::Tools::Render
{
namespace
{
using OrvikExt::VSTHost::CVSTModule;
using OrvikExt::VSTHost::CVSTTestHost;

// Renders longer than this show a progress line.
constexpr double kProgressSeconds = 10.0;
// The main input and the side chain, two channels each.
constexpr int kMaxInputChannels = 4;
// The rates the plug-in runs at.
constexpr double kMinSampleRate = 8000.0;
constexpr double kMaxSampleRate = 768000.0;
// The host extension that gives the text of a parameter at a host position.
constexpr std::int32_t kExtensionParamDisplay = 7;

// A readable file, or false with a message naming what is wrong.
bool CheckReadable(const std::string& path, const char* what, std::ostream& err)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        err << "error: " << what << " \"" << path << "\" does not exist\n";
        return false;
    }
    if (std::filesystem::is_directory(path, error))
    {
        err << "error: " << what << " \"" << path << "\" is a folder, not a file\n";
        return false;
    }
    return true;
}

std::unique_ptr<Audio::CAudioData> LoadInput(const std::string& path, std::ostream& err)
{
    if (!CheckReadable(path, "input file", err))
        return nullptr;
    std::unique_ptr<Audio::CAudioData> data = Audio::CAudioData::LoadFile(path.c_str(), 0.0, nullptr, 2);
    if (!data || data->GetChannelsCount() == 0)
    {
        err << "error: cannot read \"" << path
            << "\": not an audio file in a known format, or it holds no audio frames\n";
        return nullptr;
    }
    if (data->GetChannelsCount() > kMaxInputChannels)
    {
        err << "error: \"" << path << "\" has " << data->GetChannelsCount()
            << " channels; the plug-in takes 1 to 4 (3 and 4 feed the side chain)\n";
        return nullptr;
    }
    const double rate = data->GetSampleRate();
    if (!(rate >= kMinSampleRate && rate <= kMaxSampleRate))
    {
        err << "error: \"" << path << "\" has a sample rate of " << rate
            << " Hz; the plug-in runs from 8000 to 768000 Hz\n";
        return nullptr;
    }
    return data;
}

// The output's folder exists and takes a new file, and the output is no folder.
bool CheckWritable(const std::string& path, std::ostream& err)
{
    const std::filesystem::path output(path);
    const std::filesystem::path folder = output.has_parent_path() ? output.parent_path() : ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
    {
        err << "error: the output folder \"" << folder.string() << "\" does not exist\n";
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0)
    {
        err << "error: cannot write into the output folder \"" << folder.string() << "\"\n";
        return false;
    }
    if (std::filesystem::is_directory(output, error))
    {
        err << "error: the output \"" << path << "\" is a folder, not a file\n";
        return false;
    }
    return true;
}

// The impulse response as the plug-in's own file loader makes it.
std::unique_ptr<Audio::CAudioDataPropertyValue> LoadImpulseResponse(const std::string& path,
                                                                    std::ostream& err)
{
    if (!CheckReadable(path, "impulse-response file", err))
        return nullptr;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> loaded(
        Audio::CAudioFilePropertyLoader().Load(path.c_str()));
    auto* value = dynamic_cast<Audio::CAudioDataPropertyValue*>(loaded.get());
    if (!value || !value->GetAudioData())
    {
        err << "error: cannot read \"" << path
            << "\": not an audio file in a known format, or it holds no audio frames\n";
        return nullptr;
    }
    loaded.release();
    return std::unique_ptr<Audio::CAudioDataPropertyValue>(value);
}

// Writes the demo's input and impulse response and points the options at them.
bool PrepareDemo(CRenderOptions& options, std::ostream& out, std::ostream& err)
{
    const double rate = 48000.0;
    std::filesystem::path folder(options.demoFolder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    options.inputPath = (folder / "demo-input.wav").string();
    options.outputPath = (folder / "demo-output.wav").string();
    options.impulseResponses[0] = (folder / "demo-ir.wav").string();
    if (error || !Audio::CAudioData::SaveWav(options.inputPath.c_str(), MakeDemoInput(rate)) ||
        !Audio::CAudioData::SaveWav(options.impulseResponses[0].c_str(), MakeDemoImpulseResponse(rate)))
    {
        err << "error: cannot write the demo files into \"" << options.demoFolder << "\"\n";
        return false;
    }
    out << "demo: " << options.inputPath << " through " << options.impulseResponses[0] << "\n";
    return true;
}

// Feeds the file's channels to the effect's inputs: a mono file feeds both
// channels of the main input; otherwise channels 1 and 2 are the main input
// and 3 and 4 the side chain.
std::vector<std::vector<float>> InputSegment(const Audio::CAudioData& input, int effectInputs,
                                             std::uint64_t start, std::uint64_t frames)
{
    std::vector<std::vector<float>> channels(static_cast<std::size_t>(effectInputs),
                                             std::vector<float>(frames));
    const std::uint64_t available = start < input.GetSamplesCount() ? input.GetSamplesCount() - start : 0;
    const std::uint64_t copied = std::min(frames, available);
    for (int c = 0; c < effectInputs; ++c)
    {
        int source = input.GetChannelsCount() == 1 && c < 2 ? 0 : c;
        if (source >= input.GetChannelsCount())
            continue;
        const Audio::DSP::CAudioStream& stream = input.GetChannel(source);
        const float* samples = stream.GetConstSamples();
        const int increment = stream.GetIncrement();
        for (std::uint64_t i = 0; i < copied; ++i)
            channels[static_cast<std::size_t>(c)][i] =
                samples[(start + i) * static_cast<std::uint64_t>(increment)];
    }
    return channels;
}
// The value text of the parameter at host position 0 (its range's start) or
// 1 (its end), without the unit; "Bypass" reads Off and On.
std::string RangeEndDisplay(CVSTTestHost& host, std::int32_t index, float position)
{
    if (index == 0)
        return position == 0.0f ? "Off" : "On";
    char text[128] = {};
    host.Dispatch(OrvikExt::VSTPlugin::effVendorSpecific, kExtensionParamDisplay, index, text, position);
    text[sizeof(text) - 1] = 0;
    return text;
}

// The value text followed by the parameter's unit after a blank (the value
// text's own blank, when it ends with one).
std::string WithUnit(CVSTTestHost& host, std::int32_t index, const std::string& display)
{
    const std::string unit = index == 0 ? "" : host.GetParameterLabel(index);
    if (unit.empty())
        return display;
    return display + (display.ends_with(' ') ? "" : " ") + unit;
}

std::string RangeEndText(CVSTTestHost& host, std::int32_t index, float position)
{
    return WithUnit(host, index, RangeEndDisplay(host, index, position));
}

void ListParameters(CVSTTestHost& host, std::ostream& out)
{
    out << "index  name = value (range)\n";
    for (std::int32_t i = 0; i < host.GetEffect()->numParams; ++i)
    {
        out << std::setw(5) << i << "  " << host.GetParameterName(i) << " = "
            << WithUnit(host, i, host.GetParameterDisplay(i)) << " (" << RangeEndText(host, i, 0.0f) << " to "
            << RangeEndText(host, i, 1.0f) << ")\n";
    }
}

// The number a value text starts with, scaled by an SI prefix after it
// ("22 k" is 22000), and the size of one unit of its last digit, scaled
// alike; false for a text that starts with no finite number.
bool ReadShownNumber(const std::string& text, double& value, double& step)
{
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || !std::isfinite(value))
        return false;
    const char* point = std::find(begin, stop, '.');
    step = std::pow(10.0, -static_cast<double>(point == stop ? 0 : stop - point - 1));
    const char* prefix = stop;
    while (prefix != end && *prefix == ' ')
        ++prefix;
    static constexpr std::pair<char, double> kPrefixes[] = {{'p', 1e-9}, {'u', 1e-6}, {'m', 1e-3}, {'k', 1e3},
                                                            {'M', 1e6},  {'G', 1e9},  {'T', 1e12}};
    for (const auto& [letter, factor] : kPrefixes)
    {
        if (prefix != end && *prefix == letter)
        {
            value *= factor;
            step *= factor;
        }
    }
    return true;
}

// Sets the parameters by their value texts; a value the plug-in clamped into
// the parameter's range (a number beyond the value shown at a range end) is
// reported. False after an error message.
bool SetParameters(CVSTTestHost& host, const CRenderOptions& options, std::ostream& err)
{
    for (const auto& [name, text] : options.parameters)
    {
        std::int32_t index = host.FindParameter(name);
        if (index < 0)
        {
            err << "error: the plug-in has no parameter \"" << name << "\"\n";
            return false;
        }
        if (!host.SetParameterText(index, text))
        {
            err << "error: parameter \"" << name << "\" does not take the value \"" << text << "\"\n";
            return false;
        }
        const std::string shown = host.GetParameterDisplay(index);
        const bool atEnd =
            shown == RangeEndDisplay(host, index, 0.0f) || shown == RangeEndDisplay(host, index, 1.0f);
        double given = 0.0;
        double givenStep = 0.0;
        double set = 0.0;
        double setStep = 0.0;
        if (atEnd &&
            ReadShownNumber(
                DataModel::Objects::WithoutUnit(text.c_str(), host.GetParameterLabel(index).c_str()), given,
                givenStep) &&
            ReadShownNumber(shown, set, setStep) && std::abs(given - set) > setStep * 0.5 * (1.0 + 1e-9))
        {
            err << "warning: \"" << text << "\" is outside the range of parameter \"" << name << "\" ("
                << RangeEndText(host, index, 0.0f) << " to " << RangeEndText(host, index, 1.0f)
                << "); it is set to " << shown << "\n";
        }
    }
    return true;
}
} // namespace

int Render(const CRenderOptions& given, const std::string& defaultPluginPath, std::ostream& out,
           std::ostream& err)
{
    CRenderOptions options = given;
    if (!options.list && !options.demoFolder.empty() && options.inputPath.empty() &&
        !PrepareDemo(options, out, err))
        return 1;

    std::unique_ptr<Audio::CAudioData> input;
    std::unique_ptr<Audio::CAudioDataPropertyValue> impulseResponses[kSlotCount];
    if (!options.list)
    {
        input = LoadInput(options.inputPath, err);
        if (!input || !CheckWritable(options.outputPath, err))
            return 1;
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            const std::string& path = options.impulseResponses[static_cast<std::size_t>(slot)];
            if (path.empty())
                continue;
            impulseResponses[slot] = LoadImpulseResponse(path, err);
            if (!impulseResponses[slot])
                return 1;
        }
    }

    const std::string pluginPath = options.pluginPath.empty() ? defaultPluginPath : options.pluginPath;
    CVSTModule module;
    if (!CheckReadable(pluginPath, "plug-in module", err))
        return 1;
    if (!module.Load(pluginPath))
    {
        err << "error: cannot load the plug-in \"" << pluginPath << "\": " << module.GetError() << "\n";
        return 1;
    }
    CVSTTestHost host;
    host.processLevel = OrvikExt::VSTPlugin::kVstProcessLevelOffline;
    if (!host.Open(module))
    {
        err << "error: \"" << pluginPath << "\" did not create an effect\n";
        return 1;
    }
    if (options.list)
    {
        if (!SetParameters(host, options, err))
            return 1;
        ListParameters(host, out);
        return 0;
    }

    // The state and the parameters are in place before the effect is
    // resumed, so that the first block starts from them.
    std::vector<char> chunk = host.GetChunk();
    bool chunkChanged = false;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (!impulseResponses[slot])
            continue;
        std::string error;
        if (!SetChunkCustomProperty(chunk, slot, *impulseResponses[slot], error))
        {
            err << "error: " << error << "\n";
            return 1;
        }
        chunkChanged = true;
    }
    if (chunkChanged && !host.SetChunk(chunk))
    {
        err << "error: the plug-in refused the impulse responses\n";
        return 1;
    }
    if (!SetParameters(host, options, err))
        return 1;
    const double rate = input->GetSampleRate();
    host.Resume(static_cast<float>(rate), options.blockSize);

    const int outputChannels = std::max(host.GetEffect()->numOutputs, 0);
    std::vector<std::vector<float>> rendered(static_cast<std::size_t>(outputChannels));
    const std::uint64_t inputFrames = input->GetSamplesCount();
    const bool showProgress = static_cast<double>(inputFrames) > kProgressSeconds * rate;
    // About a second per segment, in whole blocks, for the progress line.
    const std::uint64_t block = static_cast<std::uint64_t>(options.blockSize);
    const std::uint64_t segment =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(rate) / block) * block;
    std::uint64_t done = 0;
    auto renderUntil = [&](std::uint64_t end)
    {
        for (; done < end; done += std::min(segment, end - done))
        {
            std::vector<std::vector<float>> part = host.Process(
                InputSegment(*input, host.GetEffect()->numInputs, done, std::min(segment, end - done)));
            for (int c = 0; c < outputChannels; ++c)
                rendered[static_cast<std::size_t>(c)].insert(rendered[static_cast<std::size_t>(c)].end(),
                                                             part[static_cast<std::size_t>(c)].begin(),
                                                             part[static_cast<std::size_t>(c)].end());
            if (showProgress)
                err << "\rrendering " << std::min<std::uint64_t>(100, (done + segment) * 100 / end) << " %"
                    << std::flush;
        }
    };
    // The effect reports its latency and its tail once it has processed with
    // the settings made: the render drops the latency at the start and adds
    // the tail (plus the latency) at the end.
    renderUntil(inputFrames);
    std::uint64_t tailFrames = 0;
    if (options.tailSeconds >= 0.0)
    {
        tailFrames = static_cast<std::uint64_t>(std::ceil(options.tailSeconds * rate));
    }
    else
    {
        // 1 means no tail, 0 an endless one.
        const std::intptr_t reported = host.Dispatch(OrvikExt::VSTPlugin::effGetTailSize);
        if (reported == 0)
            err << "warning: the plug-in reports an endless tail; none is rendered (see --tail)\n";
        tailFrames = reported > 1 ? static_cast<std::uint64_t>(reported) : 0;
    }
    const std::uint64_t outputFrames = inputFrames + tailFrames;
    const std::uint64_t latency = static_cast<std::uint64_t>(std::max(host.GetEffect()->initialDelay, 0));
    renderUntil(outputFrames + latency);
    if (showProgress)
        err << "\n";

    Audio::CAudioData output;
    output.SetSampleRate(rate);
    output.AllocateSeparateChannels(outputChannels, outputFrames);
    for (int c = 0; c < outputChannels; ++c)
        std::copy_n(rendered[static_cast<std::size_t>(c)].begin() + static_cast<std::ptrdiff_t>(latency),
                    outputFrames, output.GetChannel(c).GetSamples());
    host.Suspend();
    host.Close();

    if (!Audio::CAudioData::SaveWav(options.outputPath.c_str(), output))
    {
        err << "error: cannot write \"" << options.outputPath << "\"\n";
        return 1;
    }
    out << "wrote " << options.outputPath << " (" << outputChannels << " channels, " << outputFrames
        << " frames at " << rate << " Hz)\n";
    return 0;
}
} // namespace Orvik::Tools::Render
