/*
 * Tests, creates and searches folders, and builds the paths of the folders that belong to the
 * running module. The searches share one recursive helper that carries the set of folders already
 * visited. The per-user paths run through one builder, which asks the platform for the user's
 * folder and then joins the maker's folder and a name below it, creating the levels on request.
 * Temporary path buffers are held by string objects, and a result leaves as a detached or
 * duplicated buffer.
 */
#include "system/Folders.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/TextUtilities.h"
#include "system/CDirectoryWalker.h"
#include "foundation/coreutilities/Paths.h"
#include "system/platform/CModulePath.h"
#include "system/platform/UserFolders.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace Orvik::System
{
namespace
{
using CFolderIdentity = std::pair<dev_t, ino_t>;

// Writes found only on a match and leaves it alone otherwise, so the public function sets it to
// null first.
bool FindIn(const char* folder, const char* name, char*& found, IFindFileCheck* check,
            std::set<CFolderIdentity>& visited)
{
    struct stat status
    {
    };
    // stat follows links, so a link and its target give the same device and inode. The folder is
    // recorded before it is listed, which also stops a link that leads back to a folder still
    // being searched. A folder that cannot be examined counts as one without a match.
    if (stat(folder, &status) != 0 || !visited.insert({status.st_dev, status.st_ino}).second)
    {
        return false;
    }
    CDirectoryWalker walker(folder);
    for (walker.Reset(); !walker.IsDone(); walker.Next())
    {
        const char* entry = walker.GetValue();
        const bool isFolder = walker.IsFolder();
        // Following "." or ".." would lead back to this folder or out of the tree being searched.
        if (isFolder && (std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0))
        {
            continue;
        }
        // A check replaces the comparison entirely: name is then not looked at. Folders never
        // match, they are only descended into.
        const bool matches = !isFolder && (check != nullptr ? check->Check(folder, entry)
                                                            : CoreUtilities::StringsEqual(entry, name));
        if (isFolder || matches)
        {
            Core::CCharString path(folder);
            AppendPathComponent(path, entry);
            if (matches)
            {
                found = path.Detach();
                return true;
            }
            if (FindIn(path.GetCString(), name, found, check, visited))
            {
                return true;
            }
        }
    }
    return false;
}

// The module's file name without extension, for the per-user folders.
char* ModuleName()
{
    return GetFileNameWithoutExtension(GetModulePathOf(nullptr).GetPath());
}

char* BuildUnderUserFolder(bool (*getFolder)(char*&), const char* makerFolder, const char* name, bool create)
{
    Core::CCharString base;
    char* folder = nullptr;
    // The buffer is attached before the result is tested, so the string object holds it on the
    // failure path too.
    const bool known = getFolder(folder);
    base.Attach(folder);
    if (!known || base.IsEmpty())
    {
        // An allocated empty string, not a literal, because the caller releases whatever it gets.
        return CoreUtilities::DuplicateString("");
    }
    return BuildSubFolderPath(base.GetCString(), makerFolder, name, create);
}
} // namespace

bool FileExists(const char* path)
{
    struct stat status
    {
    };
    return path != nullptr && stat(path, &status) == 0;
}

bool FolderExists(const char* path)
{
    struct stat status
    {
    };
    return path != nullptr && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool CreateFolder(const char* path)
{
    if (CoreUtilities::IsNullOrEmpty(path))
    {
        return false;
    }
    // mkdir also reports EEXIST when a file has that name, hence the second test. A folder that
    // someone else creates just before this call still counts as success.
    return mkdir(path, 0777) == 0 || (errno == EEXIST && FolderExists(path));
}

bool CreateFolderRecursive(const char* path)
{
    // Ends the recursion at the nearest existing ancestor, and fails there when that ancestor is a
    // file.
    if (FileExists(path))
    {
        return FolderExists(path);
    }
    Core::CCharString folder(path);
    NormalizePath(folder);
    if (folder.IsEmpty())
    {
        return false;
    }
    if (CreateFolder(folder.GetCString()))
    {
        return true;
    }
    // Reached when the folder could not be made directly, usually for want of its parent. With
    // only "/a" present, "/a/b/c" fails first, the call for the parent makes "/a/b", and the
    // second attempt then makes "c".
    Core::CCharString parent(folder);
    ToParentFolder(parent);
    return CreateFolderRecursive(parent.GetCString()) && CreateFolder(folder.GetCString());
}

bool FindFileRecursive(const char* folder, const char* name, char*& found, IFindFileCheck* check)
{
    found = nullptr;
    std::set<CFolderIdentity> visited;
    return folder != nullptr && FindIn(folder, name, found, check, visited);
}

bool FindFileRecursive(const char* folder, const char* name, char*& found, [[maybe_unused]] bool flag,
                       IFindFileCheck* check)
{
    return FindFileRecursive(folder, name, found, check);
}

char* GetModuleDataFolderPath()
{
    const CModulePath module = GetModulePathOf(nullptr);
    Core::CCharString folder;
    folder.Attach(GetParentFolder(module.GetPath()));
    // Without this exit the name would be appended to nothing and give a path relative to the
    // current folder.
    if (folder.IsEmpty())
    {
        return CoreUtilities::DuplicateString("");
    }
    Core::CCharString name;
    name.Attach(GetFileNameWithoutExtension(module.GetPath()));
    folder.Append(name);
    folder.Append(" data");
    return folder.Detach();
}

char* BuildSubFolderPath(const char* base, const char* subFolder, const char* name, bool create)
{
    Core::CCharString path(base != nullptr ? base : "");
    // CreateFolder makes a single level, so the levels are created from the base downwards as the
    // path grows. The parent of the base must already exist. The results are not examined: the
    // path is returned whether or not its folders could be made.
    if (create)
    {
        CreateFolder(path.GetCString());
    }
    if (!CoreUtilities::IsNullOrEmpty(subFolder))
    {
        AppendPathComponent(path, subFolder);
        if (create)
        {
            CreateFolder(path.GetCString());
        }
    }
    AppendPathComponent(path, name);
    if (create)
    {
        CreateFolder(path.GetCString());
    }
    return path.Duplicate();
}

char* GetAppDataFolder(const char* makerFolder, bool create)
{
    Core::CCharString name;
    name.Attach(ModuleName());
    return BuildUnderUserFolder(GetUserAppDataFolder, makerFolder, name.GetCString(), create);
}

char* GetDocumentsFolder(const char* makerFolder, bool create)
{
    Core::CCharString name;
    name.Attach(ModuleName());
    return BuildUnderUserFolder(GetUserDocumentsFolder, makerFolder, name.GetCString(), create);
}

char* GetDocumentsFolder(const char* makerFolder, const char* name, bool create)
{
    return BuildUnderUserFolder(GetUserDocumentsFolder, makerFolder, name, create);
}
} // namespace Orvik::System
