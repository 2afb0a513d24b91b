#pragma once

#include "foundation/core/CCharString.h"

// Text operations on file and folder paths. They belong to the system
// services but stand here, below them, because the named attributes and the
// message logs of the foundation resolve paths too. Paths are UTF-8 with '/' as the
// separator; a path is absolute when it starts with '/'. Relative paths read
// from files written on Windows may hold '\' instead, which normalising turns
// into '/'. Functions that make a new path return a buffer allocated with
// array new that the caller owns (a string can take it with Attach);
// functions marked in place change the string they are given. A null text
// argument counts as "".
namespace Orvik::System
{
// Every framework string (CCharString and its bases) is accepted.
using PathString = Core::TNCDynamicVector<char, Core::CExpGrowthStrategy>;

// In place: a relative path's '\' become '/'; separators at the end go (the
// root "/" stays); "." components go and each ".." cancels the nearest real
// component before it. At the root ".." stays at the root ("/.." is "/");
// a relative path keeps the ".." that have nothing left to cancel.
// Repeated separators become one.
void NormalizePath(PathString& path);
// In place: every '\' becomes '/'; returns how many were replaced.
int ToForwardSlashes(PathString& path);
bool IsAbsolutePath(const char* path);
// In place: normalises the path; false when it is then absolute. Otherwise
// the path becomes the normalised base, a '/' (unless the base is empty or
// ends with one) and the path, and the result is true.
bool MakePathAbsolute(PathString& path, const char* base);
// In place: normalises the path. When it lies inside the base folder
// (compared byte for byte, case-sensitive), it becomes the rest below the base
// and the result is true; false otherwise and for an empty base.
bool MakePathRelative(PathString& path, const char* base);
// In place: a '/' when the path is not empty and does not end with one, then
// the component.
void AppendPathComponent(PathString& path, const char* component);
// In place: a '/' when the path is not empty and does not end with one.
void EnsureTrailingSeparator(PathString& path);
// In place: removes the separators at the end, but never the root "/".
void RemoveTrailingSeparators(PathString& path);
// In place: inserts the text before the last '.' of the file name (the last
// component); nothing when the name has no '.'.
void InsertBeforeExtension(PathString& name, const char* text);
// In place: normalises the path and goes up one folder ("/a/b" gives "/a",
// "/a" gives "/", "/" stays "/"); a relative path that cannot lose a
// component climbs with ".." ("a" gives "a/..", "" gives "..").
void ToParentFolder(PathString& path);

// The file name's extension from its last '.' on, the dot included; "" when
// the file name (the last component) has no '.'.
char* GetFileExtension(const char* path);
// The last component; for a path ending with '/' the one before it. Null when
// there is none ("" or "/").
char* GetFileName(const char* path);
// GetFileName without the text from its last '.'; "" when there is no name.
char* GetFileNameWithoutExtension(const char* path);
// The path up to and including its last '/'; "" when it has none.
char* GetParentFolder(const char* path);
} // namespace Orvik::System
