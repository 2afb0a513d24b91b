#pragma once

#include "gui/IEvent.h"

#include <cstdint>

namespace Orvik::GUI
{
class IHotKeyEvent : public virtual IEvent
{
public:
    // The native virtual key, not mapped to a framework key code.
    virtual std::uint16_t GetVirtualKey() const = 0;
    // MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8.
    virtual std::uint16_t GetModifiers() const = 0;
};
} // namespace Orvik::GUI
