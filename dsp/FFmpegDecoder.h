#pragma once

#include "dsp/CAudioData.h"

#include <memory>

namespace Orvik::Audio
{
// Decodes the first audio stream of a whole file with FFmpeg into separate
// channels of floats at full precision, at the file's rate. Only the local
// file is opened ("file:" protocol only), only through the demuxers of plain
// audio containers (no playlists or concatenations that would open other
// files or URLs), and FFmpeg's logging is silenced. For WAV and AIFF files
// the frame count in the header (GetFileFrameCount), capped by what the
// file's sound-data chunk holds and within the limits, sets the length:
// missing frames are zeros. Samples that are not finite become 0. Null when
// the file cannot be decoded, gives no frame, or is beyond the limits of
// AudioDataLimits.h.
std::unique_ptr<CAudioData> DecodeWithFFmpeg(const char* path);
} // namespace Orvik::Audio
