#pragma once

#include <cstddef>
#include <string>

namespace Orvik::Serialization
{
class CXmlDataObject;
}

namespace Orvik::Audio::Plugin
{
// How a read of the global settings file went.
enum class ESettingsRead
{
    kParsed,
    kMissing,
    // Read whole without parsing, or beyond the size bound: kept aside.
    kCorrupt,
    // Not read for another reason (no descriptor left, no permission, not a
    // regular file): left alone, one line on stderr.
    kUnreadable,
};

// The most corrupt copies kept beside the settings file; older ones go.
inline constexpr std::size_t kMaxCorruptCopies = 4;

// Reads the settings file into the document, which is left empty unless the
// result is kParsed; why it was not read goes to reason for kUnreadable.
ESettingsRead ReadSettingsFile(Serialization::CXmlDataObject& document, const char* path,
                               std::string& reason);

// Renames a corrupt settings file to "<name>.corrupt-YYYYMMDD-HHMMSS" beside
// it ("-NN" added where needed so that it sorts after the copies kept
// before), removes the oldest copies beyond kMaxCorruptCopies and says so in
// one line on stderr.
void KeepCorruptFile(const char* path);
} // namespace Orvik::Audio::Plugin
