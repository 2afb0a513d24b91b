/*
 * Clears its own graphics first and then gives the parent Clear(false), even for a purge, so a
 * full clear stays within the proxy.
 */
#include "gui/CResourcesManagerProxy.h"

namespace Orvik::GUI
{
CResourcesManagerProxy::CResourcesManagerProxy(IResourcesManager& parent)
    : m_parent(parent), m_graphics(parent.GetGraphicResourcesManager())
{
}

CResourcesManagerProxy::~CResourcesManagerProxy()
{
    Clear(true);
}

void CResourcesManagerProxy::Clear(bool all)
{
    m_graphics.Clear(all);
    m_parent.Clear(false);
}

void CResourcesManagerProxy::Purge()
{
    m_graphics.Purge();
    m_parent.Clear(false);
}
} // namespace Orvik::GUI
