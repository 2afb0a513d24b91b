#pragma once

#include <cstdint>

namespace Orvik::Audio
{
// The number of sample frames that TagLib reads from the header of a WAV
// (".wav") or AIFF (".aif", ".aiff", ".afc", ".aifc") file, by the path's
// extension in any case; 0 for any other file or one TagLib cannot read.
std::int64_t GetFileFrameCount(const char* path);
} // namespace Orvik::Audio
