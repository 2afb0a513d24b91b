#pragma once

#include <cstddef>

// Rules for values read from stored state or files before they reach a
// hosted effect.
namespace Orvik::Audio::VSTHost
{
// Room of a program name handed to an effect, terminating zero included.
inline constexpr std::size_t kVSTNameBufferSize = 25;

// Copies the text (up to its first zero or length bytes) into name, cut to
// 24 bytes at a UTF-8 character boundary and terminated.
void CopyVSTName(const char* text, std::size_t length, char (&name)[kVSTNameBufferSize]);
// False for a value that is not finite; otherwise the value clamped to 0-1.
bool ToVSTParameterValue(double stored, float& value);
} // namespace Orvik::Audio::VSTHost
