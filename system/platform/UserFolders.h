#pragma once

// The user's own folders, following the XDG base-directory and user-dirs
// rules. Each getter sets folder to a new buffer that the caller frees with
// delete[] (an empty text on failure, never null), creates the folder when it
// is missing and returns true when it exists as a folder.
namespace Orvik::System
{
// The user's settings folder: $XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config.
bool GetUserAppDataFolder(char*& folder);
// The user's documents folder: XDG_DOCUMENTS_DIR of user-dirs.dirs in the
// settings folder ("$HOME/..." or an absolute path), else ~/Documents.
bool GetUserDocumentsFolder(char*& folder);
} // namespace Orvik::System
