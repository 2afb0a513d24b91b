#pragma once

#include <cstddef>
#include <vector>

namespace Orvik::AppEngine::GUIActions
{
// Reads the whole regular file (a UTF-8 path) into text; false, with text
// empty, when it cannot be read or holds more than maxSize bytes.
bool ReadBoundedFile(const char* path, std::size_t maxSize, std::vector<char>& text);
} // namespace Orvik::AppEngine::GUIActions
