#include "dsp/SndFileDecoder.h"

#include "dsp/AudioDataLimits.h"
#include "dsp/AudioStreamOperations.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace Orvik::Audio
{
namespace
{
constexpr sf_count_t kDecodeBlockFrames = 4096;

struct CSndFileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Whether the file starts as a WAV, RF64, Wave64 or FLAC file does. Nothing
// else reaches libsndfile: it recognises MP3 by its content, whatever the
// file's name, and its MP3 decoder writes to the host's stderr.
bool HasOwnMagic(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        return false;
    }
    char magic[4] = {};
    const bool read = std::fread(magic, 1, sizeof(magic), file) == sizeof(magic);
    std::fclose(file);
    const std::string_view start(magic, sizeof(magic));
    return read &&
           (start == "RIFF" || start == "RIFX" || start == "RF64" || start == "riff" || start == "fLaC");
}
} // namespace

std::unique_ptr<CAudioData> DecodeWithSndFile(const char* path)
{
    if (path == nullptr || !HasOwnMagic(path))
    {
        return nullptr;
    }
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, CSndFileCloser> file(sf_open(path, SFM_READ, &info));
    if (file == nullptr || info.channels < 1 || info.channels > kMaxAudioChannels || info.samplerate <= 0 ||
        info.frames < 0 || info.frames > kMaxAudioFrames || info.frames * info.channels > kMaxAudioFloats)
    {
        return nullptr;
    }
    // The buffers grow with what is read, up to the header's frame count, so
    // that a header claiming more than the file holds costs nothing.
    std::vector<std::unique_ptr<float[]>> channels(static_cast<std::size_t>(info.channels));
    sf_count_t capacity = 0;
    std::vector<float> block(static_cast<std::size_t>(kDecodeBlockFrames * info.channels));
    sf_count_t done = 0;
    while (done < info.frames)
    {
        const sf_count_t read =
            sf_readf_float(file.get(), block.data(), std::min(kDecodeBlockFrames, info.frames - done));
        if (read <= 0)
        {
            break;
        }
        if (done + read > capacity)
        {
            capacity = std::min(info.frames, std::max(2 * capacity, done + read));
            for (std::unique_ptr<float[]>& channel : channels)
            {
                std::unique_ptr<float[]> grown(new float[static_cast<std::size_t>(capacity)]);
                std::copy_n(channel.get(), done, grown.get());
                channel = std::move(grown);
            }
        }
        for (int c = 0; c < info.channels; ++c)
        {
            float* channel = channels[static_cast<std::size_t>(c)].get() + done;
            for (sf_count_t k = 0; k < read; ++k)
            {
                channel[k] = block[static_cast<std::size_t>(k * info.channels + c)];
            }
        }
        done += read;
    }
    if (done == 0)
    {
        return nullptr;
    }
    auto data = std::make_unique<CAudioData>();
    data->SetSampleRate(info.samplerate);
    data->SetSamplesCount(static_cast<std::uint64_t>(done));
    data->SetChannelsCount(info.channels);
    for (int c = 0; c < info.channels; ++c)
    {
        DSP::CAudioStream& channel = data->GetChannel(c);
        channel.samples = channels[static_cast<std::size_t>(c)].release();
        DSP::ZeroNonFiniteSamples(channel.samples, done);
        channel.length = static_cast<int>(done);
        channel.ownsSamples = true;
    }
    return data;
}
} // namespace Orvik::Audio
