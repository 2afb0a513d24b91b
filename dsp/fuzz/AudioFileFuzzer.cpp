// Feeds arbitrary bytes to the audio-file decoders as a file on disk. The
// first byte picks the file's extension (WAV, FLAC, MP3, AIFF, Ogg) and the
// road: the loader's own choice, libsndfile (never for MP3, which only goes
// through FFmpeg) or FFmpeg; the rest is the file.
// Whatever a road accepts must be within the limits, hold finite samples
// only, and have every channel's buffer cover its frames (ASan checks it).
#include "FuzzStreams.h"

#include "dsp/AudioDataLimits.h"
#include "dsp/CAudioData.h"
#include "dsp/FFmpegDecoder.h"
#include "dsp/SndFileDecoder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
using namespace Orvik::Audio;

constexpr const char* kExtensions[] = {".wav", ".flac", ".mp3", ".aiff", ".ogg"};
constexpr int kExtensionCount = 5;

// A folder of this process for the file under test.
const std::string& Folder()
{
    static const std::string folder = []
    {
        char name[] = "/tmp/orvik-audio-fuzz-XXXXXX";
        Fuzz::Check(mkdtemp(name) != nullptr);
        return std::string(name);
    }();
    return folder;
}

bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void CheckDecoded(const CAudioData& data)
{
    const int channels = data.GetChannelsCount();
    const auto frames = static_cast<std::int64_t>(data.GetSamplesCount());
    Fuzz::Check(channels >= 1 && channels <= kMaxAudioChannels && frames >= 1 && frames <= kMaxAudioFrames &&
                frames * channels <= kMaxAudioFloats && data.GetSampleRate() > 0.0);
    for (int c = 0; c < channels; ++c)
    {
        const DSP::CAudioStream& channel = data.GetChannel(c);
        Fuzz::Check(channel.GetLength() == frames && channel.GetConstSamples() != nullptr);
        for (std::int64_t k = 0; k < frames; ++k)
        {
            Fuzz::Check(std::isfinite(channel.GetConstSamples()[k * channel.GetIncrement()]));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    const int extension = data[0] % kExtensionCount;
    const int road = data[0] / kExtensionCount % 3;
    const std::string path = Folder() + "/input" + kExtensions[extension];
    Fuzz::Check(WriteFile(path, data + 1, size - 1));
    std::unique_ptr<CAudioData> decoded;
    switch (road)
    {
    case 0:
        decoded = CAudioData::LoadFile(path.c_str(), -1.0, nullptr, 1);
        break;
    case 1:
        decoded = extension != 2 ? DecodeWithSndFile(path.c_str()) : DecodeWithFFmpeg(path.c_str());
        break;
    default:
        decoded = DecodeWithFFmpeg(path.c_str());
        break;
    }
    if (decoded != nullptr)
    {
        CheckDecoded(*decoded);
    }
    std::remove(path.c_str());
    return 0;
}
