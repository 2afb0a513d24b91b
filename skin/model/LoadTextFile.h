#pragma once

#include <cstddef>
#include <memory>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine
{
// The largest text file a model reads (its scripts).
inline constexpr std::size_t kMaxTextFileBytes = std::size_t(4) << 20;

// Reads a whole file into a new zero-terminated buffer. A file that cannot be
// opened or is no regular file (a named pipe is not opened) logs "Failed to
// open file '<path>'"; one that the folders do not
// admit, that is larger than kMaxTextFileBytes or that cannot be read logs
// "Failed to load file '<path>'"; both return false with a null buffer, and
// nothing is allocated for a refused file. An empty file gives true and a
// null buffer.
bool LoadTextFile(const char* path, std::unique_ptr<char[]>& buffer, Core::IMessageLog* log,
                  const System::CAllowedFolders& folders);
} // namespace Orvik::AppEngine
