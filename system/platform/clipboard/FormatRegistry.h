#pragma once

#include "system/platform/clipboard/ClipboardTypes.h"

#include <string>

// Clipboard format names and their numbers (kFirstRegisteredFormat and up),
// process-wide and case-sensitive. The predefined formats have no name.
namespace wl
{
// The number of the name, registering it when new; 0 for a null or empty
// name or when every number is taken.
UINT RegisterClipboardFormat(const char* name);
// Copies the registered name, cut to size - 1 bytes, with a terminator;
// answers the bytes copied, 0 for a format without a name.
int GetClipboardFormatName(UINT format, char* buffer, int size);
// The whole registered name; empty for a format without one.
std::string ClipboardFormatName(UINT format);
} // namespace wl
