#pragma once

#include "foundation/serialization/IReadDataStream.h"

#include <string>

// Texts of the hosted plug-in values: stored strings, strings handed over by
// the path functions, and stored module paths.
namespace Orvik::Audio::PluginHost
{
// Reads the named string; false (the text untouched) when it is absent.
bool ReadText(const Serialization::IReadDataStream& stream, const char* name, std::string& text);
// The text, which is freed; "" for none.
std::string TakeText(char* text);
// The path without the extension of its file name.
std::string WithoutExtension(const std::string& path);
} // namespace Orvik::Audio::PluginHost
