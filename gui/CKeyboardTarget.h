#pragma once

#include "gui/IKeyboardTarget.h"

namespace Orvik::GUI
{
// Passes every call on to the next target (none: calls are ignored and no
// key is wanted).
class CKeyboardTarget : public virtual IKeyboardTarget
{
public:
    explicit CKeyboardTarget(IKeyboardTarget* next) : m_next(next) {}
    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnHotKey(const IHotKeyEvent& event) override;
    bool WantsKey(const IKeyEvent& event) override;
    void OnSetFocus(const IEvent& event) override;
    void OnKillFocus(const IEvent& event) override;

private:
    IKeyboardTarget* const m_next;
};
} // namespace Orvik::GUI
