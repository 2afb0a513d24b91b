/*
 * Measures a plug-in's impulse response and stores it as a WAV file. CaptureToNextFile reserves a
 * free name and hands the path to CaptureImpulse, which starts the processor, flushes it, sends
 * the impulse, records until the response has died away and stops it. CCapture holds the streams
 * and the growing recording for those blocks, and ToAudioData trims the result before it is saved.
 * Each call into the plug-in passes through the instance's guard, so a throw ends the capture with
 * false or an empty path. The capture number is the one state shared between captures.
 */
#include "hosting/CaptureImpulse.h"

#include "hosting/CPluginInstance.h"

#include "dsp/AudioDataLimits.h"
#include "dsp/AudioStreamOperations.h"
#include "dsp/CAudioData.h"
#include "dsp/CDynamicAudioStreams.h"
#include "dsp/IOConfigurationChoice.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Orvik::Audio::PluginHost
{
namespace
{
// The next capture number of the process; it only grows.
std::atomic<int> g_nextCapture{1};
// Names tried past the process-wide number before a capture gives up.
constexpr int kMaxNamesTried = 100000;

// The index is not checked: it must lie within the count the streams were sized to.
DSP::CDynamicAudioStream& CaptureStream(DSP::CDynamicAudioStreams& streams, int index)
{
    return streams.GetElements().GetData()[index];
}

int RoundHalfUp(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

// Owns the streams of one capture and the recording made from them. m_block points at the object's
// own stream members, so a copied or moved object would still refer to the streams of the first.
class CCapture
{
public:
    CCapture(CPluginInstance& instance, int inputs, int outputs, int blockSize)
        : m_instance(instance), m_blockSize(blockSize), m_recorded(outputs)
    {
        m_inputs.GetElements().SetSize(inputs, true);
        m_outputs.GetElements().SetSize(outputs, true);
        for (int i = 0; i < inputs; ++i)
        {
            CaptureStream(m_inputs, i).SetLength(blockSize);
            CaptureStream(m_inputs, i).SetSilent(true);
        }
        for (int i = 0; i < outputs; ++i)
        {
            CaptureStream(m_outputs, i).SetLength(blockSize);
        }
        m_block.inputs = &m_inputs;
        m_block.outputs = &m_outputs;
        m_block.samples = blockSize;
        m_block.hostValue = -1;
        m_block.offline = false;
    }

    // One block with the impulse on every input or with silence; false when
    // the processor threw.
    bool Run(bool impulse)
    {
        for (int i = 0; i < m_inputs.GetCount(); ++i)
        {
            DSP::CDynamicAudioStream& input = CaptureStream(m_inputs, i);
            // Each block starts from silence again, so the impulse of one block is not repeated in
            // the next.
            input.SetSilent(true);
            if (impulse)
            {
                input.GetSamples()[0] = 1.0f;
            }
        }
        for (int i = 0; i < m_outputs.GetCount(); ++i)
        {
            DSP::CDynamicAudioStream& output = CaptureStream(m_outputs, i);
            // Record copies m_blockSize samples from each output that is not silent, so the length
            // is set again before every block.
            output.SetLength(m_blockSize);
            output.SetSilent(true);
        }
        return m_instance.Process(m_block);
    }

    // Appends the outputs to the recording; true when they were silent.
    bool Record()
    {
        bool silent = true;
        for (int i = 0; i < m_outputs.GetCount(); ++i)
        {
            const DSP::CDynamicAudioStream& output = CaptureStream(m_outputs, i);
            std::vector<float>& recorded = m_recorded[i];
            if (output.IsSilent())
            {
                // Zeros are appended for a silent stream too, which keeps all channels equally
                // long; ToAudioData relies on that when it compares them.
                recorded.insert(recorded.end(), m_blockSize, 0.0f);
                continue;
            }
            const float* samples = output.GetConstSamples();
            recorded.insert(recorded.end(), samples, samples + m_blockSize);
            // The pointer is taken after the insert, which may move the vector's storage.
            // Non-finite samples are zeroed before the silence test, since a NaN compares false
            // and would pass as silence.
            float* block = recorded.data() + (recorded.size() - std::size_t(m_blockSize));
            DSP::ZeroNonFiniteSamples(block, m_blockSize);
            silent = silent && std::none_of(block, block + m_blockSize,
                                            [](float x) { return std::fabs(x) > kCaptureSilence; });
        }
        return silent;
    }

    const std::vector<std::vector<float>>& Recorded() const { return m_recorded; }

private:
    CPluginInstance& m_instance;
    int m_blockSize;
    DSP::CDynamicAudioStreams m_inputs;
    DSP::CDynamicAudioStreams m_outputs;
    DSP::ProcessContext m_block;
    std::vector<std::vector<float>> m_recorded;
};

// The trimmed recording (one channel when all are equal) as audio data.
std::unique_ptr<CAudioData> ToAudioData(const std::vector<std::vector<float>>& recorded, double sampleRate)
{
    std::size_t length = 0;
    for (const std::vector<float>& channel : recorded)
    {
        // Searches each channel backwards, but no further than the length already found, so the
        // longest channel decides. Last audible samples at indices 99 and 249 give 100, then 250.
        for (std::size_t k = channel.size(); k > length; --k)
        {
            if (std::fabs(channel[k - 1]) > kCaptureSilence)
            {
                length = k;
                break;
            }
        }
    }
    // Channels are compared exactly, over the trimmed length. A recording that is silent
    // throughout has length 0, so its channels count as equal and one empty channel results.
    const bool mono =
        std::all_of(recorded.begin(), recorded.end(),
                    [&](const std::vector<float>& channel)
                    { return std::equal(channel.begin(), channel.begin() + length, recorded[0].begin()); });
    const int channels = recorded.empty() ? 0 : (mono ? 1 : static_cast<int>(recorded.size()));
    auto data = std::make_unique<CAudioData>();
    data->SetSampleRate(sampleRate);
    data->AllocateSeparateChannels(channels, length);
    for (int i = 0; i < channels; ++i)
    {
        std::copy_n(recorded[i].begin(), length, data->GetChannel(i).GetSamples());
    }
    return data;
}
} // namespace

bool CaptureImpulse(CPluginInstance& instance, double sampleRate, int blockSize, const std::string& path)
{
    // The finite test is needed beside the range: a NaN fails both comparisons and would get
    // through.
    if (!std::isfinite(sampleRate) || sampleRate < kMinCaptureRate || sampleRate > kMaxCaptureRate ||
        blockSize > kMaxCaptureBlock)
    {
        return false;
    }
    const int block = blockSize > 0 ? blockSize : kDefaultCaptureBlock;
    int inputs = 0;
    int outputs = 0;
    // No inputs is allowed: the impulse then goes nowhere, and what the processor generates by
    // itself is recorded. Without outputs there is nothing to record.
    if (!instance.Call(
            [&](Plugin::IAudioPlugin& plugin)
            {
                DSP::GetConfigurationChannelCounts(plugin.GetProcessor().GetCurrentIOConfiguration(), inputs,
                                                   outputs);
            }) ||
        inputs > kMaxAudioChannels || outputs > kMaxAudioChannels || outputs <= 0)
    {
        return false;
    }

    CCapture capture(instance, inputs, outputs, block);
    if (!instance.Call([](Plugin::IAudioPlugin& plugin) { plugin.GetProcessor().Start(); }))
    {
        return false;
    }
    // The number of blocks nearest to one second: 48000 / 4096 = 11.7 gives 12. The same number
    // serves below as the run of silent blocks that ends the capture.
    const int flushBlocks = RoundHalfUp(sampleRate / block);
    bool running = true;
    for (int i = 0; i < flushBlocks && running; ++i)
    {
        running = capture.Run(false);
    }
    int latency = 0;
    running = running && instance.Call([&](Plugin::IAudioPlugin& plugin)
                                       { latency = plugin.GetProcessor().GetLatency(); });
    const double maxSeconds = kMaxCaptureSeconds * sampleRate;
    // In samples, with the latency held between 0 and another 30 s. At 48 kHz a latency of 480
    // gives 1,440,480 samples, or 352 blocks of 4096.
    const double longest = maxSeconds + std::clamp(static_cast<double>(latency), 0.0, maxSeconds);
    // Within the bounds of any audio data the plug-in holds.
    const std::int64_t maxBlocks = std::min<std::int64_t>(
        RoundHalfUp(longest / block), kMaxAudioFloats / (static_cast<std::int64_t>(block) * outputs));

    running = running && capture.Run(true);
    if (running)
    {
        // The result is ignored: a silent first block is kept but does not count towards the
        // closing silence.
        capture.Record();
    }
    std::int64_t blocks = 1;
    int silentBlocks = 0;
    while (running && silentBlocks < flushBlocks && blocks < maxBlocks)
    {
        running = capture.Run(false);
        if (running)
        {
            // An audible block starts the count again, so a pause shorter than the closing
            // silence, such as the gap before an echo, stays in the recording.
            silentBlocks = capture.Record() ? silentBlocks + 1 : 0;
            ++blocks;
        }
    }
    // After a throw Stop is not attempted, and nothing recorded so far is saved.
    if (!running || !instance.Call([](Plugin::IAudioPlugin& plugin) { plugin.GetProcessor().Stop(); }))
    {
        return false;
    }
    const std::unique_ptr<CAudioData> data = ToAudioData(capture.Recorded(), sampleRate);
    return CAudioData::SaveWav(path.c_str(), *data);
}

std::string CaptureToNextFile(CPluginInstance& instance, double sampleRate, int blockSize,
                              const std::string& folder)
{
    int number = g_nextCapture.load();
    for (int tried = 0; tried < kMaxNamesTried; ++tried, ++number)
    {
        const std::string path = folder + "/IRCapture" + std::to_string(number) + ".wav";
        // O_EXCL makes the check and the creation one step, so two captures, even in different
        // processes, can't get the same name. The empty file holds the name while the capture
        // runs.
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0)
        {
            // Only a taken name leads to the next number. Other errors, such as a missing folder,
            // end the search at once.
            if (errno == EEXIST)
            {
                continue;
            }
            return std::string();
        }
        ::close(file);
        if (!CaptureImpulse(instance, sampleRate, blockSize, path))
        {
            ::unlink(path.c_str());
            return std::string();
        }
        int expected = g_nextCapture.load();
        // Raises the shared number without ever lowering it. If this capture used 7 while another
        // moved the number to 9, the loop ends and 9 stays; a failed exchange reloads expected for
        // the next test.
        while (expected <= number && !g_nextCapture.compare_exchange_weak(expected, number + 1))
        {
        }
        return path;
    }
    return std::string();
}
} // namespace Orvik::Audio::PluginHost
