#pragma once

#include "dsp/CAudioData.h"

#include <memory>

namespace Orvik::Audio
{
// Decodes a whole WAV (RF64, Wave64) or FLAC file with libsndfile into
// separate channels of floats at the file's rate; samples that are not
// finite become 0. Null for a file that does not start as one of those does,
// when libsndfile cannot open the file, when it has no rate or no frame, or
// when it is beyond the limits of AudioDataLimits.h. A file that ends early
// gives the frames delivered.
std::unique_ptr<CAudioData> DecodeWithSndFile(const char* path);
} // namespace Orvik::Audio
