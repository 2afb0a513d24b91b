#pragma once

namespace Orvik::GUI
{
class IEvent;
class IHotKeyEvent;
class IKeyEvent;

// Where a widget's keyboard input goes before its event providers.
class IKeyboardTarget
{
public:
    virtual void OnKeyDown(const IKeyEvent& event) = 0;
    virtual void OnKeyUp(const IKeyEvent& event) = 0;
    virtual void OnHotKey(const IHotKeyEvent& event) = 0;
    // Only keys the target wants reach OnKeyDown and OnKeyUp.
    virtual bool WantsKey(const IKeyEvent& event) = 0;
    virtual void OnSetFocus(const IEvent& event) = 0;
    virtual void OnKillFocus(const IEvent& event) = 0;
    virtual ~IKeyboardTarget() = default;
};
} // namespace Orvik::GUI
