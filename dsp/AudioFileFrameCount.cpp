#include "dsp/AudioFileFrameCount.h"

#include "foundation/coreutilities/Paths.h"

#include <taglib/aifffile.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace Orvik::Audio
{
namespace
{
template <class File> std::int64_t ReadFrameCount(const char* path)
{
    File file(path, true, TagLib::AudioProperties::Average);
    const auto* properties = file.isValid() ? file.audioProperties() : nullptr;
    return properties != nullptr ? static_cast<std::int64_t>(properties->sampleFrames()) : 0;
}
} // namespace

std::int64_t GetFileFrameCount(const char* path)
{
    if (path == nullptr)
    {
        return 0;
    }
    const std::unique_ptr<char[]> dotted(System::GetFileExtension(path));
    std::string extension(dotted != nullptr && dotted[0] == '.' ? dotted.get() + 1 : "");
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == "WAV")
    {
        return ReadFrameCount<TagLib::RIFF::WAV::File>(path);
    }
    if (extension == "AIF" || extension == "AIFF" || extension == "AFC" || extension == "AIFC")
    {
        return ReadFrameCount<TagLib::RIFF::AIFF::File>(path);
    }
    return 0;
}
} // namespace Orvik::Audio
