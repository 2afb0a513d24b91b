#pragma once

#include "system/ReadBoundedFile.h"

#include <cstddef>
#include <functional>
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
// identity is the file that was read (kParsed and kCorrupt).
ESettingsRead ReadSettingsFile(Serialization::CXmlDataObject& document, const char* path, std::string& reason,
                               System::CFileIdentity& identity);

// Runs the step once, after the next read of a settings file and before its
// result is used: the seam where tests let another process save.
void RunAfterNextSettingsRead(std::function<void()> step);

// What became of a corrupt settings file that was to be kept aside.
enum class ECorruptKept
{
    kKept,
    // The path names another file now, or the file parses now (rewritten in
    // place): nothing was renamed, the file is to be read again.
    kReadAgain,
    // It could not be renamed and is still in place (reason says why).
    kNotKept,
};

// Renames a corrupt settings file to "<name>.corrupt-YYYYMMDD-HHMMSS" beside
// it ("-NN" added where needed so that it sorts after the copies kept
// before), removes the oldest copies beyond kMaxCorruptCopies and says so in
// one line on stderr. The path must still name the file that was read (its
// identity) and that file must still not parse. A path that is a symbolic
// link keeps its link: the file it leads to is kept aside beside it.
ECorruptKept KeepCorruptFile(const char* path, const System::CFileIdentity& identity, std::string& reason);
} // namespace Orvik::Audio::Plugin
