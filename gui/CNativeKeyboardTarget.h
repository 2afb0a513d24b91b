#pragma once

#include "gui/IKeyboardTarget.h"

namespace Orvik::GUI
{
class IWindowProc;

// The default keyboard target of native widgets and windows: the messages go
// back to the default window procedure, and the window's dialog code decides
// which keys it wants.
class CNativeKeyboardTarget : public virtual IKeyboardTarget
{
public:
    explicit CNativeKeyboardTarget(IWindowProc& windowProc) : m_windowProc(windowProc) {}
    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnHotKey(const IHotKeyEvent& event) override;
    bool WantsKey(const IKeyEvent& event) override;
    void OnSetFocus(const IEvent& event) override;
    void OnKillFocus(const IEvent& event) override;

private:
    void PassOn(const IEvent& event);

    IWindowProc& m_windowProc;
};
} // namespace Orvik::GUI
