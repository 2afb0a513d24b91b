#pragma once

#include "system/IFindFileCheck.h"

// Files and folders of the file system, and the folders of the user and of
// the running module. Paths are UTF-8 with '/' as the separator (see
// Paths.h). Functions that return a path give a buffer allocated with array
// new that the caller owns.
namespace Orvik::System
{
// Whether the path names an existing file or folder (symbolic links
// followed); false for null.
bool FileExists(const char* path);
// Whether the path names an existing folder (symbolic links followed); false
// for null.
bool FolderExists(const char* path);
// Creates the folder (its parent must exist); true when it exists as a folder
// afterwards, also when it existed before.
bool CreateFolder(const char* path);
// Creates the folder and every missing folder above it; true when it exists
// as a folder afterwards. False when a file stands in the way or the path
// normalises to nothing.
bool CreateFolderRecursive(const char* path);
// Searches the folder and, depth first in the order the file system lists
// them, its sub-folders for a file: the first one the check accepts, or
// without a check the first one named exactly name. Folders reached twice
// (through symbolic links) are searched once, so link loops end. On a match
// found receives the file's path (folder, '/', name) and the result is true;
// otherwise found is null.
bool FindFileRecursive(const char* folder, const char* name, char*& found, IFindFileCheck* check);
// The same search; the flag is ignored.
bool FindFileRecursive(const char* folder, const char* name, char*& found, bool flag, IFindFileCheck* check);

// The folder beside the running module named after the module's file without
// its extension followed by " data": "/plugins/My.Effect.so" gives
// "/plugins/My.Effect data". "" when the module's path is unknown.
char* GetModuleDataFolderPath();
// base, then sub-folder (skipped when null or empty), then name, joined with
// AppendPathComponent. With create, the base and each further level are
// created when missing.
char* BuildSubFolderPath(const char* base, const char* subFolder, const char* name, bool create);
// The user's settings folder, then the maker's folder, then the running
// module's file name without extension. "" when the user's folder is unknown.
char* GetAppDataFolder(const char* makerFolder, bool create);
// The same under the user's documents folder.
char* GetDocumentsFolder(const char* makerFolder, bool create);
// The user's documents folder, then the maker's folder, then name.
char* GetDocumentsFolder(const char* makerFolder, const char* name, bool create);
} // namespace Orvik::System
