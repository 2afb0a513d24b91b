#pragma once

#include "foundation/core/C2DPoint.h"
#include "gui/IEvent.h"
#include "gui/INativeEvent.h"

namespace Orvik::GUI
{
// What every typed event shares: the native event it reads its answers from,
// which it does not own.
class CWin32EventBase : public virtual IEvent
{
public:
    explicit CWin32EventBase(INativeEvent& native) : m_native(&native) {}
    INativeEvent& GetNativeEvent() const override { return *m_native; }

protected:
    // The signed 16-bit words of lParam, converted from device pixels to
    // logical units for the message's window.
    Core::C2DPoint LogicalPointOfLParam() const;
    wl::LPARAM LParam() const { return m_native->GetLParam(); }
    wl::WPARAM WParam() const { return m_native->GetWParam(); }

private:
    INativeEvent* m_native;
};
} // namespace Orvik::GUI
