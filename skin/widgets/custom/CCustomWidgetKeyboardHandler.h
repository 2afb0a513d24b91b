#pragma once

#include "gui/CKeyboardTarget.h"

namespace Orvik::AppEngine
{
class ICustomWidget;

// Gives keys to an application widget first; what it does not handle goes
// on to the next target. Both hear of focus changes.
class CCustomWidgetKeyboardHandler : public GUI::CKeyboardTarget
{
public:
    // The widget (not owned) may be null.
    CCustomWidgetKeyboardHandler(GUI::IKeyboardTarget* next, ICustomWidget* widget)
        : CKeyboardTarget(next), m_widget(widget)
    {
    }

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnSetFocus(const GUI::IEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    ICustomWidget* const m_widget;
};
} // namespace Orvik::AppEngine
