#pragma once

#include <cstdint>

namespace Orvik::Audio
{
// What the header of a WAV or AIFF file says of its length.
struct AudioFileFrameCount
{
    // Sample frames declared by the header; 0 when unknown.
    std::int64_t frames = 0;
    // Bytes of the sound-data chunk ("data" of a WAV, "SSND" of an AIFF
    // without its offset and block-size fields) that lie within the file.
    std::int64_t soundBytes = 0;
};

// Reads, with TagLib, the header of a WAV (".wav") or AIFF (".aif", ".aiff",
// ".afc", ".aifc") file, by the path's extension in any case; all 0 for any
// other file or one TagLib cannot read.
AudioFileFrameCount GetFileFrameCount(const char* path);
} // namespace Orvik::Audio
