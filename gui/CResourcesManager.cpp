/*
 * Loads cursors from files on first use and hands out clones, so emptying the cache does not
 * destroy the objects callers hold.
 */
#include "gui/CResourcesManager.h"

#include "foundation/core/CScopedLock.h"

namespace Orvik::GUI
{
namespace
{
// A cursor's clone is a cursor object of its own kind.
CCursor* Copy(const CCursor& cursor)
{
    return static_cast<CCursor*>(cursor.Clone());
}
} // namespace

CResourcesManager::~CResourcesManager()
{
    Clear(true);
}

CCursor* CResourcesManager::GetCursor(const char* path)
{
    const Core::CScopedLock lock(m_lock);
    if (path == nullptr || *path == '\0')
    {
        return nullptr;
    }
    const auto cached = m_cursors.find(path);
    if (cached != m_cursors.end())
    {
        return Copy(*cached->second);
    }
    const wl::HCURSOR handle = LoadCursorFile(path);
    // Failures are not cached: the next request for the path tries to load it again.
    if (handle == nullptr)
    {
        return nullptr;
    }
    auto cursor = std::make_unique<CCursor>(handle);
    CCursor* const copy = Copy(*cursor);
    // The original stays in the cache as the source of later clones.
    m_cursors.emplace(path, std::move(cursor));
    return copy;
}

void CResourcesManager::Clear(bool all)
{
    const Core::CScopedLock lock(m_lock);
    m_graphics.Clear(all);
    // Cursors all go, whatever the flag says; it only concerns the graphics.
    m_cursors.clear();
}

void CResourcesManager::Purge()
{
    const Core::CScopedLock lock(m_lock);
    m_graphics.Purge();
    m_cursors.clear();
}
} // namespace Orvik::GUI
