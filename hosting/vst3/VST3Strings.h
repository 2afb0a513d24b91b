#pragma once

#include "hosting/vst3/abi/VST3Base.h"

#include <cstddef>
#include <string>

namespace Orvik::Audio::VST3Host
{
// UTF-16 text of at most the given units (stopping at a zero) as UTF-8;
// unpaired surrogates become U+FFFD.
std::string ToUTF8(const char16_t* text, std::size_t maxUnits);
// UTF-8 text into a buffer of that many units: cut at a character boundary
// and always terminated.
void ToUTF16(const char* text, char16_t* buffer, std::size_t units);
// An 8-bit text of a fixed field, which need not be terminated.
std::string FieldText(const char* field, std::size_t size);
} // namespace Orvik::Audio::VST3Host
