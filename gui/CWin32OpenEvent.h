#pragma once

#include "gui/CWin32EventBase.h"
#include "gui/IWindowCreateEvent.h"

namespace Orvik::GUI
{
// WM_CREATE: lParam points to the CREATESTRUCT of the window being created.
class CWin32OpenEvent : public CWin32EventBase, public virtual IWindowCreateEvent
{
public:
    explicit CWin32OpenEvent(INativeEvent& native) : CWin32EventBase(native) {}
    Core::C2DRectangle GetRect() const override;
};
} // namespace Orvik::GUI
