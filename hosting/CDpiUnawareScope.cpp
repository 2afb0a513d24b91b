/*
 * Restores the thread's previous DPI context on destruction; a null previous context means there
 * is nothing to put back.
 */
#include "hosting/CDpiUnawareScope.h"

namespace Orvik::Audio::PluginHost
{
CDpiUnawareScope::CDpiUnawareScope(bool active)
    : m_previous(active ? wl::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_UNAWARE) : nullptr)
{
}

CDpiUnawareScope::~CDpiUnawareScope()
{
    if (m_previous != nullptr)
    {
        wl::SetThreadDpiAwarenessContext(m_previous);
    }
}
} // namespace Orvik::Audio::PluginHost
