#pragma once

#include <string>
#include <vector>

namespace Orvik::System
{
// The folders from which a reader of outside data (a skin, the files a skin
// names) may read, and those into which it may write. Every reader of files
// that a document names asks it before it opens anything: a path is judged by
// where it really lies, with symbolic links followed, so neither ".." nor a
// link leads out of the folders given.
class CAllowedFolders
{
public:
    // The folder and everything below it become readable, resp. writable (a
    // writable folder is readable too). A relative folder is taken relative
    // to the working directory; a null or empty folder is ignored.
    void AddReadFolder(const char* folder);
    void AddWriteFolder(const char* folder);
    // Adds the other set's folders to this one.
    void Add(const CAllowedFolders& other);
    void Clear();
    bool IsEmpty() const { return m_read.empty() && m_write.empty(); }
    // The first writable folder added, resolved (the user's data folder where
    // the plug-in GUI fills the set); "" when there is none.
    const std::string& GetFirstWriteFolder() const;

    // Whether the path, with every link followed, lies in a readable or
    // writable folder or below it. A missing path is judged by its existing
    // part with the rest appended.
    bool MayRead(const char* path) const;
    // MayRead of a path that ResolveRealPath already resolved.
    bool MayReadResolved(const std::string& resolved) const;
    // Whether the path lies in a writable folder or below it and its last
    // component is not a symbolic link.
    bool MayWrite(const char* path) const;

private:
    static bool LiesIn(const std::string& path, const std::vector<std::string>& folders);

    std::vector<std::string> m_read;
    std::vector<std::string> m_write;
};

// The path with every symbolic link and "." or ".." of its existing part
// resolved and the missing rest appended as written, folded lexically; ""
// for a null or empty path. Relative paths start at the working directory.
std::string ResolveRealPath(const char* path);
} // namespace Orvik::System
