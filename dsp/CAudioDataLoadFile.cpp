#include "dsp/CAudioData.h"
#include "dsp/FFmpegDecoder.h"
#include "dsp/SndFileDecoder.h"

#include "foundation/coreutilities/Paths.h"
#include "system/ReadBoundedFile.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Orvik::Audio
{
std::unique_ptr<CAudioData> CAudioData::LoadFile(const char* path, double targetRate, const char* extension,
                                                 int quality)
{
    // The decoders open the path themselves, and would wait on a named pipe.
    if (!System::IsRegularFile(path))
    {
        return nullptr;
    }
    std::string type;
    if (extension != nullptr)
    {
        type = extension;
    }
    else
    {
        const std::unique_ptr<char[]> fromPath(System::GetFileExtension(path));
        type = fromPath != nullptr ? fromPath.get() : "";
    }
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    std::unique_ptr<CAudioData> data;
    // MP3 goes through FFmpeg, whose logging is silenced: libsndfile's MP3
    // decoder writes warnings to the host's stderr.
    if (type == ".wav")
    {
        data = DecodeWithSndFile(path);
    }
    else if (type == ".flac")
    {
        // FLAC inside Ogg is not libsndfile's.
        data = DecodeWithSndFile(path);
        if (data == nullptr)
        {
            data = DecodeWithFFmpeg(path);
        }
    }
    else
    {
        data = DecodeWithFFmpeg(path);
    }
    if (data == nullptr || !(data->GetSampleRate() > 0.0))
    {
        return nullptr;
    }
    if (targetRate > 0.0 && targetRate != data->GetSampleRate())
    {
        return Resample(*data, targetRate, quality);
    }
    return data;
}
} // namespace Orvik::Audio
