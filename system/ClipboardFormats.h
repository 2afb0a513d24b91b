#pragma once

namespace Orvik::System
{
// The framework names of the two predefined formats; every other name is a
// registered format of that name.
extern const char kUnicodeTextFormatName[];
extern const char kFileDropFormatName[];

// The format number of a name: 13 and 15 for the two names above (compared
// byte for byte), else the registered format (0 for null or on failure).
unsigned int ClipboardFormatIdFromName(const char* name);
// Writes the framework name of a format, cut to size - 1 bytes and
// terminated; an empty name for a format without one. Answers the length of
// the name for the two predefined formats, 0 otherwise (and for a null
// destination or a size of 0 or less).
int ClipboardFormatNameFromId(unsigned int format, char* destination, int size);
} // namespace Orvik::System
