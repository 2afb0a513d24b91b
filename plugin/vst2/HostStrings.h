#pragma once

namespace OrvikExt::VSTPlugin
{
// Copies at most maxBytes bytes of the UTF-8 text into the host's buffer,
// never splitting a character, and terminates it: the buffer must hold
// maxBytes + 1 bytes. A null text writes an empty string.
void CopyHostString(char* destination, const char* text, int maxBytes);
} // namespace OrvikExt::VSTPlugin
