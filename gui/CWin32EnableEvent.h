/*
 * Reads from a native event's wParam whether a window was enabled, so 0 and 2 both mean disabled.
 */
#pragma once

#include "gui/CWin32EventBase.h"
#include "gui/IEnableEvent.h"

namespace Orvik::GUI
{
class CWin32EnableEvent : public CWin32EventBase, public virtual IEnableEvent
{
public:
    explicit CWin32EnableEvent(INativeEvent& native) : CWin32EventBase(native) {}
    // Only exactly 1 counts.
    bool IsEnabled() const override { return WParam() == 1; }
};
} // namespace Orvik::GUI
