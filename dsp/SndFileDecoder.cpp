#include "dsp/SndFileDecoder.h"

#include "dsp/AudioDataLimits.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

namespace Orvik::Audio
{
namespace
{
constexpr sf_count_t kBlockFrames = 4096;

struct CSndFileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
} // namespace

std::unique_ptr<CAudioData> DecodeWithSndFile(const char* path)
{
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, CSndFileCloser> file(sf_open(path, SFM_READ, &info));
    if (file == nullptr || info.channels < 1 || info.channels > kMaxAudioChannels || info.samplerate <= 0 ||
        info.frames < 0 || info.frames > kMaxAudioFrames || info.frames * info.channels > kMaxAudioFloats)
    {
        return nullptr;
    }
    auto data = std::make_unique<CAudioData>();
    data->SetSampleRate(info.samplerate);
    data->AllocateSeparateChannels(info.channels, static_cast<std::uint64_t>(info.frames));
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * info.channels));
    sf_count_t done = 0;
    while (done < info.frames)
    {
        const sf_count_t read =
            sf_readf_float(file.get(), block.data(), std::min(kBlockFrames, info.frames - done));
        if (read <= 0)
        {
            break;
        }
        for (int c = 0; c < info.channels; ++c)
        {
            float* channel = data->GetChannel(c).samples + done;
            for (sf_count_t k = 0; k < read; ++k)
            {
                channel[k] = block[static_cast<std::size_t>(k * info.channels + c)];
            }
        }
        done += read;
    }
    data->SetSamplesCount(static_cast<std::uint64_t>(done));
    for (int c = 0; c < info.channels; ++c)
    {
        data->GetChannel(c).length = static_cast<int>(done);
    }
    return data;
}
} // namespace Orvik::Audio
