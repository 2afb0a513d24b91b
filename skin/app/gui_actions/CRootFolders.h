#pragma once

#include <string>
#include <vector>

namespace Orvik::AppEngine::GUIActions
{
// The root folders of a skin action that takes paths: relative paths are
// tried against them, and chosen paths are kept relative to the first root
// that holds them with that root's index. A relative path never leaves its
// root: one that climbs above it with ".." fits no root.
class CRootFolders
{
public:
    CRootFolders() = default;
    // Normalised folders, none empty.
    explicit CRootFolders(std::vector<std::string> roots) : m_roots(std::move(roots)) {}
    // Folders separated by ";", each normalised, empty ones dropped.
    static CRootFolders FromList(const char* list);

    int GetCount() const { return static_cast<int>(m_roots.size()); }
    bool IsEmpty() const { return m_roots.empty(); }
    const std::string& GetAt(int index) const { return m_roots[static_cast<std::size_t>(index)]; }
    // The index when it names a root, else -1.
    int ValidIndex(int index) const { return index >= 0 && index < GetCount() ? index : -1; }

    // The normalised path made absolute. An absolute path is kept. A relative
    // one is joined to the preferred root first, then to every other root in
    // order; with requireFile the first join that names an existing file or
    // folder is taken, without it the preferred root's (else the first
    // root's). When no root fits, the normalised path itself comes back.
    std::string Resolve(const std::string& path, int preferred, bool requireFile) const;
    // Whether a relative path (normalised) climbs above the folder it is
    // joined to.
    static bool ClimbsOut(const std::string& relativePath);
    // The index of the first root that holds the path (compared byte for
    // byte), with the path made relative to it; -1 with the path normalised
    // when none holds it.
    int FindRoot(std::string& path) const;

private:
    std::vector<std::string> m_roots;
};
} // namespace Orvik::AppEngine::GUIActions
