#pragma once

#include "foundation/core/ICommand.h"
#include "gui/CDefaultButtonManager.h"

namespace Orvik::AppEngine
{
// Empties a window's default-button manager when the skin that put its
// buttons there is cleared, so that the window, which may outlive the skin,
// keeps no pointers to deleted buttons.
class CForgetDefaultButtons : public Core::ICommand
{
public:
    explicit CForgetDefaultButtons(GUI::CDefaultButtonManager& manager) : m_manager(manager) {}

    void Execute() override
    {
        m_manager.RemoveAllButtons();
        m_manager.SetDefaultButton(nullptr);
    }

private:
    GUI::CDefaultButtonManager& m_manager;
};
} // namespace Orvik::AppEngine
