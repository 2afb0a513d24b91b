/*
 * Turns relative paths into absolute ones under a list of root folders, and chosen absolute paths
 * back into root-relative ones. Resolve goes the first way and FindRoot the second, and the index
 * FindRoot returns is the one Resolve takes as preferred. Both normalise the path before they
 * compare or join it.
 */
#include "skin/app/gui_actions/CRootFolders.h"

#include "skin/app/gui_actions/ActionAttributes.h"

#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"
#include "system/CStringList.h"
#include "system/Folders.h"

namespace Orvik::AppEngine::GUIActions
{
namespace
{
std::string JoinToRoot(const std::string& root, const std::string& relative)
{
    Core::CCharString joined(root.c_str());
    System::AppendPathComponent(joined, relative.c_str());
    System::NormalizePath(joined);
    return joined.GetCString();
}
} // namespace

CRootFolders CRootFolders::FromList(const char* list)
{
    System::CStringList split;
    split.AddSplit(list, ';');
    std::vector<std::string> roots;
    for (int i = 0; i < split.GetCount(); ++i)
    {
        roots.emplace_back(split.GetAt(i));
    }
    return CRootFolders(std::move(roots));
}

bool CRootFolders::ClimbsOut(const std::string& relativePath)
{
    // The slash in the second test matters: "../b" climbs out, while "..a/b" merely starts with a
    // folder name that has two dots and stays inside the root.
    return relativePath == ".." || relativePath.rfind("../", 0) == 0;
}

std::string CRootFolders::Resolve(const std::string& path, int preferred, bool requireFile) const
{
    const std::string normalized = NormalizedPath(path);
    if (m_roots.empty() || normalized.empty() || System::IsAbsolutePath(normalized.c_str()) ||
        ClimbsOut(normalized))
    {
        return normalized;
    }
    // An index outside the list turns into -1, so with two roots a preferred index of 5 acts like
    // no preference at all.
    preferred = ValidIndex(preferred);
    if (!requireFile)
    {
        return JoinToRoot(m_roots[static_cast<std::size_t>(preferred >= 0 ? preferred : 0)], normalized);
    }
    if (preferred >= 0)
    {
        const std::string joined = JoinToRoot(m_roots[static_cast<std::size_t>(preferred)], normalized);
        if (System::FileExists(joined.c_str()))
        {
            return joined;
        }
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        const std::string joined = JoinToRoot(m_roots[static_cast<std::size_t>(i)], normalized);
        // The preferred root was tested above and is not asked again; when preferred is -1 no
        // index equals it and each root is tested.
        if (i != preferred && System::FileExists(joined.c_str()))
        {
            return joined;
        }
    }
    return normalized;
}

int CRootFolders::FindRoot(std::string& path) const
{
    path = NormalizedPath(path);
    for (int i = 0; i < GetCount(); ++i)
    {
        // Each root gets its own copy to work on, so path keeps its normalised form until a root
        // has matched.
        Core::CCharString relative(path.c_str());
        if (System::MakePathRelative(relative, m_roots[static_cast<std::size_t>(i)].c_str()))
        {
            path = relative.GetCString();
            return i;
        }
    }
    return -1;
}
} // namespace Orvik::AppEngine::GUIActions
