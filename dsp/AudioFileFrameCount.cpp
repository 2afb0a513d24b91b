/*
 * Reads how long a WAV or AIFF file claims to be and how much sound data it really holds, so that
 * a caller can compare the two. The extension picks the TagLib reader and the chunk to measure;
 * one template then opens the file, takes the frames from its audio properties and the bytes from
 * its chunk list. A null path, another extension or an unreadable file ends in the all-zero
 * result.
 */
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
// A TagLib file whose chunk list is readable.
template <class File> class CChunkedFile : public File
{
public:
    // Reading the properties must stay on, since ReadFrameCount takes the frame count from them.
    explicit CChunkedFile(const char* path) : File(path, true, TagLib::AudioProperties::Average) {}

    // The bytes of the first chunk of that name after its first skipped
    // ones, as far as the file holds them.
    std::int64_t ChunkBytes(const char* name, std::int64_t skipped)
    {
        const TagLib::ByteVector wanted(name);
        for (unsigned int i = 0; i < this->chunkCount(); ++i)
        {
            if (this->chunkName(i) == wanted)
            {
                const std::int64_t offset = this->chunkOffset(i);
                // A chunk can declare more than the file holds: 1000 bytes declared at offset 44
                // of a 544-byte file count as 500.
                const std::int64_t size =
                    std::min<std::int64_t>(this->chunkDataSize(i), this->length() - offset);
                return std::max<std::int64_t>(size - skipped, 0);
            }
        }
        return 0;
    }
};

template <class File>
AudioFileFrameCount ReadFrameCount(const char* path, const char* chunk, std::int64_t skipped)
{
    CChunkedFile<File> file(path);
    const auto* properties = file.isValid() ? file.audioProperties() : nullptr;
    if (properties == nullptr)
    {
        return {};
    }
    return {static_cast<std::int64_t>(properties->sampleFrames()), file.ChunkBytes(chunk, skipped)};
}
} // namespace

AudioFileFrameCount GetFileFrameCount(const char* path)
{
    if (path == nullptr)
    {
        return {};
    }
    const std::unique_ptr<char[]> dotted(System::GetFileExtension(path));
    std::string extension(dotted != nullptr && dotted[0] == '.' ? dotted.get() + 1 : "");
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == "WAV")
    {
        return ReadFrameCount<TagLib::RIFF::WAV::File>(path, "data", 0);
    }
    if (extension == "AIF" || extension == "AIFF" || extension == "AFC" || extension == "AIFC")
    {
        return ReadFrameCount<TagLib::RIFF::AIFF::File>(path, "SSND", 8);
    }
    return {};
}
} // namespace Orvik::Audio
