#pragma once

#include "windowing/core/Dpi.h"

namespace Orvik::Audio::PluginHost
{
// Switches the calling thread to DPI-unaware while it lives, when asked: a
// module loaded so draws its editor at its own size and the system scales it.
class CDpiUnawareScope
{
public:
    explicit CDpiUnawareScope(bool active);
    ~CDpiUnawareScope();
    CDpiUnawareScope(const CDpiUnawareScope&) = delete;
    CDpiUnawareScope& operator=(const CDpiUnawareScope&) = delete;

private:
    wl::DPI_AWARENESS_CONTEXT m_previous;
};
} // namespace Orvik::Audio::PluginHost
