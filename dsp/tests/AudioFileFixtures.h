#pragma once

#include "dsp/CAudioData.h"

#include <string>

namespace Orvik::Audio::Tests
{
// Writes the audio data with libsndfile in the given SF_FORMAT_* format.
bool WriteWithSndFile(const std::string& path, int format, const CAudioData& data);
// Encodes the audio data with an FFmpeg encoder into a container written by
// the named muxer (e.g. "ogg" with "flac", "ipod" with "aac").
bool EncodeWithFFmpeg(const std::string& path, const char* muxer, const char* encoder,
                      const CAudioData& data);
} // namespace Orvik::Audio::Tests
