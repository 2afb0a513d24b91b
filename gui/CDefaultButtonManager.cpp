/*
 * Gives each registered button a focus listener that calls SetDefaultButton with that button,
 * which moves the default look over from the previous one. RemoveAllButtons takes the listeners
 * back, and the destructor relies on it.
 */
#include "gui/CDefaultButtonManager.h"

#include "gui/IButton.h"

#include <algorithm>

namespace Orvik::GUI
{
void CDefaultButtonManager::CButtonFocusCommand::Execute()
{
    m_manager.SetDefaultButton(&m_button);
}

CDefaultButtonManager::~CDefaultButtonManager()
{
    RemoveAllButtons();
}

void CDefaultButtonManager::AddButton(IButton* button)
{
    if (button == nullptr)
    {
        return;
    }
    auto* const listener = new CButtonFocusCommand(*this, *button);
    button->GetFocusChangedEvent().AddListener(listener);
    m_buttons.push_back({button, listener});
}

void CDefaultButtonManager::SetDefaultButton(IButton* button)
{
    if (button != nullptr)
    {
        const bool known = std::any_of(m_buttons.begin(), m_buttons.end(),
                                       [button](const Entry& entry) { return entry.button == button; });
        if (!known)
        {
            AddButton(button);
        }
        // The old look is cleared before the new one is set, so choosing the current default again
        // still leaves it on.
        if (m_defaultButton != nullptr)
        {
            m_defaultButton->SetDefault(false);
        }
        button->SetDefault(true);
    }
    m_defaultButton = button;
}

void CDefaultButtonManager::RemoveAllButtons()
{
    std::vector<Entry> buttons;
    // Emptied before the listeners go, so m_buttons no longer holds these entries during the
    // removals.
    buttons.swap(m_buttons);
    for (Entry& entry : buttons)
    {
        entry.button->GetFocusChangedEvent().RemoveListener(entry.listener, true);
    }
}
} // namespace Orvik::GUI
