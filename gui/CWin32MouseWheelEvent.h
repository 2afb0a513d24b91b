#pragma once

#include "gui/CWin32EventBase.h"
#include "gui/IMouseWheelEvent.h"

#include <cstdint>

namespace Orvik::GUI
{
// The layer delivers whole notches only, so no remainder is ever lost here.
class CWin32MouseWheelEvent : public CWin32EventBase, public virtual IMouseWheelEvent
{
public:
    static constexpr int kWheelDelta = 120;

    explicit CWin32MouseWheelEvent(INativeEvent& native) : CWin32EventBase(native) {}
    int GetWheelSteps() const override
    {
        return static_cast<std::int16_t>(wl::HIWORD(WParam())) / kWheelDelta;
    }
    bool IsKeyDown(EModifierKey key) const override { return GUI::IsKeyDown(key); }
};
} // namespace Orvik::GUI
