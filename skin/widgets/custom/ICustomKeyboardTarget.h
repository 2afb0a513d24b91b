#pragma once

namespace Orvik::GUI
{
class IEvent;
class IKeyEvent;
} // namespace Orvik::GUI

namespace Orvik::AppEngine
{
// Key input of an application widget; key handlers answer true when they
// handled the key.
class ICustomKeyboardTarget
{
public:
    virtual bool WantsKey(const GUI::IKeyEvent& event) = 0;
    virtual bool OnKeyDown(const GUI::IKeyEvent& event) = 0;
    virtual bool OnKeyUp(const GUI::IKeyEvent& event) = 0;
    virtual void OnSetFocus(const GUI::IEvent& event) = 0;
    virtual void OnKillFocus(const GUI::IEvent& event) = 0;
    virtual ~ICustomKeyboardTarget() = default;
};
} // namespace Orvik::AppEngine
