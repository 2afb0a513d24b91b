#pragma once

namespace Orvik::System
{
// The folder for temporary files: TMPDIR when it names an absolute path of an
// existing folder, else "/tmp". A new buffer that the caller frees with
// delete[].
char* GetTempFolder();

// Creates a new, empty file with a unique name in the folder, made of the
// prefix and random characters, readable and writable by the user only. Its
// path is a new buffer that the caller frees with delete[]; null when no file
// could be created or the prefix holds a '/'.
char* CreateTempFile(const char* folder, const char* prefix);
} // namespace Orvik::System
