#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/TOwnership.h"
#include "gui/CMouseTarget.h"

namespace Orvik::AppEngine
{
// Runs the skin's right-click action (or the host's default one) on a right
// click or a Ctrl + left click; every event also goes on to the next target.
class CSkinWidgetMouseTarget : public GUI::CMouseTarget
{
public:
    explicit CSkinWidgetMouseTarget(GUI::IMouseTarget* next) : CMouseTarget(next) {}

    void OnLeftClick(const GUI::IMouseEvent& event) override;
    void OnRightClick(const GUI::IMouseEvent& event) override;

    void SetAction(Core::ICommand* action, bool owned) { m_action.Set(action, owned); }
    void SetDefaultAction(Core::ICommand* action, bool owned) { m_defaultAction.Set(action, owned); }
    Core::ICommand* GetAction() const
    {
        return m_action.Get() != nullptr ? m_action.Get() : m_defaultAction.Get();
    }

private:
    Core::TOwnership<Core::ICommand> m_action;
    Core::TOwnership<Core::ICommand> m_defaultAction;
};
} // namespace Orvik::AppEngine
